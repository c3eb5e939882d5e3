// The tray item (StatusNotifierItem through AppIndicator) and its menu.
#pragma once

#include "base/gobj.h"
#include "shell/menue_kern.h"

#include <filesystem>
#include <functional>
#include <gtk/gtk.h>
#include <string>
#include <vector>

typedef struct _AppIndicator AppIndicator;

namespace kiv {

class Statuspunkt {
public:
    struct Rueckrufe {
        // An entry was chosen: its action and, for a cloud, its id.
        std::function<void(const std::string& aktion, const std::string& id)> gewaehlt;
        // A tray host took the item (true) or let it go (false).
        std::function<void(bool)> getragen;
    };

    // `symbolOrdner` holds the item's image; without it the item shows a
    // cloud sign as text.
    Statuspunkt(const std::filesystem::path& symbolOrdner, Rueckrufe rueckrufe);
    ~Statuspunkt();
    Statuspunkt(const Statuspunkt&) = delete;
    Statuspunkt& operator=(const Statuspunkt&) = delete;

    // Replaces the menu with these entries.
    void menue(const std::vector<Menuepunkt>& punkte);
    // A tray host holds the item.
    bool getragen() const noexcept { return getragen_; }

private:
    AppIndicator* indikator_;
    GRef<GtkMenu> menue_;
    std::vector<Menuepunkt> punkte_;
    Rueckrufe rueckrufe_;
    bool getragen_ = false;
};

} // namespace kiv
