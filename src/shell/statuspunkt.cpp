#include "shell/statuspunkt.h"

#include "app/konstanten.h"

#include <libayatana-appindicator/app-indicator-enum-types.h>
#include <libayatana-appindicator/app-indicator.h>

namespace kiv {

namespace {
constexpr const char* symbolName = "kiv-rured-menue";
// A cloud sign and the selector that asks for its text form.
constexpr const char* textSymbol = "\u2601\uFE0E";

// Without a StatusNotifier host the library falls back to an XEmbed tray
// icon (GtkStatusIcon). No current desktop shows those, and in this version
// that path reads freed memory and leaks. Our item therefore stays a pure
// StatusNotifierItem: without a host it is simply not shown, and the
// interface learns so through "menueleisteDa".
GType indikatorTyp() {
    static GType typ = [] {
        GTypeQuery eltern;
        g_type_query(APP_INDICATOR_TYPE, &eltern);
        return g_type_register_static_simple(
            APP_INDICATOR_TYPE, "KivIndikator", eltern.class_size,
            [](gpointer klasse, gpointer) {
                auto* k = static_cast<AppIndicatorClass*>(klasse);
                k->fallback = [](AppIndicator*) -> GtkStatusIcon* { return nullptr; };
                k->unfallback = [](AppIndicator*, GtkStatusIcon*) {};
            },
            eltern.instance_size, nullptr, GTypeFlags(0));
    }();
    return typ;
}

const char* kategorie() {
    GEnumClass* klasse = G_ENUM_CLASS(g_type_class_ref(APP_INDICATOR_TYPE_INDICATOR_CATEGORY));
    const char* nick =
        g_enum_get_value(klasse, APP_INDICATOR_CATEGORY_APPLICATION_STATUS)->value_nick;
    g_type_class_unref(klasse);
    return nick;
}
} // namespace

Statuspunkt::Statuspunkt(const std::filesystem::path& symbolOrdner, Rueckrufe rueckrufe)
    : rueckrufe_(std::move(rueckrufe)) {
    std::error_code fehler;
    const bool bild =
        std::filesystem::is_regular_file(symbolOrdner / (std::string(symbolName) + ".svg"), fehler);
    const std::string id(eigeneId);
    indikator_ = APP_INDICATOR(g_object_new(
        indikatorTyp(), "id", id.c_str(), "category", kategorie(), "icon-name",
        bild ? symbolName : "", "icon-theme-path", bild ? symbolOrdner.c_str() : nullptr, nullptr));
    if (!bild) app_indicator_set_label(indikator_, textSymbol, textSymbol);
    app_indicator_set_title(indikator_, std::string(programmName).c_str());
    g_signal_connect(indikator_, "connection-changed",
                     G_CALLBACK(+[](AppIndicator*, gboolean da, Statuspunkt* selbst) {
                         selbst->getragen_ = da;
                         if (selbst->rueckrufe_.getragen) selbst->rueckrufe_.getragen(da);
                     }),
                     this);
    // An item without a menu is not shown at all.
    menue({});
    app_indicator_set_status(indikator_, APP_INDICATOR_STATUS_ACTIVE);
}

Statuspunkt::~Statuspunkt() {
    g_signal_handlers_disconnect_by_data(indikator_, this);
    app_indicator_set_status(indikator_, APP_INDICATOR_STATUS_PASSIVE);
    g_object_unref(indikator_);
}

void Statuspunkt::menue(const std::vector<Menuepunkt>& punkte) {
    // The same entries again: nothing to do, and the host keeps its menu.
    if (menue_ && punkte == punkte_) return;
    punkte_ = punkte;
    GtkWidget* neu = gtk_menu_new();
    for (std::size_t i = 0; i < punkte_.size(); ++i) {
        const auto& p = punkte_[i];
        GtkWidget* eintrag = nullptr;
        switch (p.art) {
        case Menuepunkt::Art::trenner:
            eintrag = gtk_separator_menu_item_new();
            break;
        case Menuepunkt::Art::zeile:
            eintrag = gtk_menu_item_new_with_label(p.titel.c_str());
            gtk_widget_set_sensitive(eintrag, FALSE);
            break;
        case Menuepunkt::Art::eintrag:
            if (p.aktion == "rured") {
                eintrag = gtk_check_menu_item_new_with_label(p.titel.c_str());
                gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(eintrag), p.haken);
            } else {
                eintrag = gtk_menu_item_new_with_label(p.titel.c_str());
            }
            g_object_set_data(G_OBJECT(eintrag), "kiv-nummer", GSIZE_TO_POINTER(i));
            g_signal_connect(eintrag, "activate", G_CALLBACK(+[](GtkMenuItem* m, Statuspunkt* s) {
                                 auto n =
                                     GPOINTER_TO_SIZE(g_object_get_data(G_OBJECT(m), "kiv-nummer"));
                                 if (n >= s->punkte_.size() || !s->rueckrufe_.gewaehlt) return;
                                 // Copies: the callback may rebuild this menu.
                                 auto aktion = s->punkte_[n].aktion;
                                 auto id = s->punkte_[n].id;
                                 s->rueckrufe_.gewaehlt(aktion, id);
                             }),
                             this);
            break;
        }
        gtk_widget_show(eintrag);
        gtk_menu_shell_append(GTK_MENU_SHELL(neu), eintrag);
    }
    auto alt = std::move(menue_);
    menue_ = referenzieren(GTK_MENU(neu));
    app_indicator_set_menu(indikator_, menue_.get());
    if (alt) gtk_widget_destroy(GTK_WIDGET(alt.get()));
}

} // namespace kiv
