// Reads the secret documents again while the keyring could not be read:
// when the Secret Service appears on the session bus, when it reports a
// change (a collection was unlocked), and after a growing pause for stores
// that say nothing. Once every document has been read it rests.
#pragma once

#include "base/aufgabe.h"
#include "store/schluesselbund.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace kiv {

class Schluesselwache {
public:
    // `geaendert` runs after each read that changed the state; the documents
    // and the keyring must outlive the watch.
    Schluesselwache(Schluesselbund& bund, std::vector<Speicher*> dokumente,
                    std::function<void()> geaendert);
    ~Schluesselwache();
    Schluesselwache(const Schluesselwache&) = delete;
    Schluesselwache& operator=(const Schluesselwache&) = delete;

    // "bereit" (every document read), "gesperrt" (the collection is locked)
    // or "warten" (the keyring does not answer).
    std::string zustand() const;
    bool bereit() const;

    // Reads again now (also from a signal: the read runs from the main loop).
    void anstossen();

private:
    Aufgabe<void> lesen();
    void beobachten();
    void ruhen();
    void spaeterVersuchen();

    Schluesselbund& bund_;
    std::vector<Speicher*> dokumente_;
    std::function<void()> geaendert_;
    Aufgabengruppe aufgaben_;
    GDBusConnection* bus_ = nullptr;
    guint namenWache_ = 0;
    guint signale_ = 0;
    guint zeitgeber_ = 0;
    bool liest_ = false;
    bool nochmal_ = false;
    bool entsperrenGebeten_ = false;
    std::chrono::seconds pause_{2};
};

} // namespace kiv
