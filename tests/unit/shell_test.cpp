/*
 * Tests the shell's core logic with plain values: window layout for each mix of full-window mode,
 * revealed bar, open menu and pending question; the choice of a normal frame; colour and start
 * settings; the Leiste state machine; the menu builders; and the autostart desktop entry. Most
 * functions return whole structs or JSON that the tests compare with literal expectations, and the
 * PrintTo overloads make those failures readable. Only Leiste keeps state, turning mouse positions
 * and timer expiries into Schritte, so its tests replay call sequences in order.
 */
#include "shell/autostart_kern.h"
#include "shell/fenster_kern.h"
#include "shell/leiste_kern.h"
#include "shell/menue_kern.h"

#include <gtest/gtest.h>
#include <ostream>
#include <set>
#include <stdexcept>
#include <vector>

namespace kiv {

// Readable failures for the plain values.
void PrintTo(const Rechteck& r, std::ostream* os) {
    *os << "(" << r.x << ", " << r.y << ", " << r.breite << " x " << r.hoehe << ")";
}
// These overloads sit in namespace kiv beside the types so gtest finds them by argument-dependent
// lookup; inside the anonymous namespace they would not be found.
void PrintTo(const Anordnung& a, std::ostream* os) {
    *os << "rured ";
    PrintTo(a.rured, os);
    *os << ", oberflaeche ";
    PrintTo(a.oberflaeche, os);
    *os << (a.oberflaecheOben ? ", oberflaeche oben" : ", rured oben");
}
// Only set flags are printed, so an empty Schritte shows as "{ }".
void PrintTo(const Schritte& s, std::ostream* os) {
    *os << "{";
    if (s.zeigenUhrAbbrechen) *os << " zeigenUhrAbbrechen";
    if (s.wegUhrAbbrechen) *os << " wegUhrAbbrechen";
    if (s.zeigenUhrStellen) *os << " zeigenUhrStellen";
    if (s.wegUhrStellen) *os << " wegUhrStellen";
    if (s.anordnen) *os << " anordnen";
    if (s.melden) *os << " melden";
    if (s.spaeterAnordnen) *os << " spaeterAnordnen";
    *os << " }";
}
// An enum class cannot be streamed directly, so art prints as its number.
void PrintTo(const Menuepunkt& p, std::ostream* os) {
    *os << "{" << static_cast<int>(p.art) << ", \"" << p.titel << "\", " << p.aktion << ", "
        << p.taste << ", id " << p.id << (p.haken ? ", haken}" : "}");
}

namespace {

// --- Window layout and reports ---------------------------------------------

constexpr Fensterlage normal{false, true, false, false};
// voll differs from normal only in the first field, full-window mode; in both the second field is
// set and nothing is open.
constexpr Fensterlage voll{true, true, false, false};

// Works on a copy, so the constants stay unchanged and each case can be built from them.
Fensterlage mit(Fensterlage lage, bool leiste, bool dropdown) {
    lage.leisteOffen = leiste;
    lage.dropdownOffen = dropdown;
    return lage;
}

Fensterlage mitFrage(Fensterlage lage) {
    lage.frageOffen = true;
    return lage;
}

TEST(Fenster, AnordnungJeZustand) {
    // For a 1200 x 800 window the Rured sits below a 38-px top strip (800 - 38 = 762 high) unless
    // full-window mode with a Rured hides it, and a question pushes it to y 82 (718 high). The
    // surface covers the whole window except when only the bar is revealed in full-window mode,
    // where it shrinks to the 38-px strip; it is on top when a menu is open or that strip is
    // shown.
    const Rechteck ganz{0, 0, 1200, 800};
    const Rechteck unterKopf{0, 38, 1200, 762};
    const Rechteck streifen{0, 0, 1200, 38};
    const Rechteck unterBand{0, 82, 1200, 718};
    struct Fall {
        const char* name;
        Fensterlage lage;
        Anordnung erwartet;
    };
    const std::vector<Fall> faelle = {
        {"normal", normal, {unterKopf, ganz, false}},
        {"normal, Menue offen", mit(normal, false, true), {unterKopf, ganz, true}},
        // A bar left open from full-window mode does not count here.
        {"normal, Leiste gemerkt", mit(normal, true, false), {unterKopf, ganz, false}},
        {"voll ohne Rured", {true, false, false, false}, {unterKopf, ganz, false}},
        {"voll ohne Rured, Leiste", {true, false, true, false}, {unterKopf, ganz, false}},
        {"voll, Leiste zu", voll, {ganz, ganz, false}},
        {"voll, Leiste offen", mit(voll, true, false), {ganz, streifen, true}},
        {"voll, Menue offen", mit(voll, false, true), {ganz, ganz, true}},
        {"voll, Leiste und Menue offen", mit(voll, true, true), {ganz, ganz, true}},
        // A question moves the cloud below the bar and the band, in either
        // mode; a revealed bar then needs no strip of its own.
        {"normal, Frage", mitFrage(normal), {unterBand, ganz, false}},
        {"normal, Frage und Menue", mitFrage(mit(normal, false, true)), {unterBand, ganz, true}},
        {"voll, Frage", mitFrage(voll), {unterBand, ganz, false}},
        {"voll, Frage und Leiste", mitFrage(mit(voll, true, false)), {unterBand, ganz, false}},
        {"voll, Frage und Menue", mitFrage(mit(voll, false, true)), {unterBand, ganz, true}},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(anordnung(f.lage, 1200, 800), f.erwartet) << f.name;
}

TEST(Fenster, AnordnungOhneHoehe) {
    for (double hoehe : {0.0, 20.0, 38.0}) {
        SCOPED_TRACE(hoehe);
        Anordnung a = anordnung(normal, 500, hoehe);
        // The Rured height is clamped at zero: heights 0, 20 and 38 all give 0 at y 38.
        EXPECT_EQ(a.rured, (Rechteck{0, 38, 500, 0}));
        EXPECT_EQ(a.oberflaeche, (Rechteck{0, 0, 500, hoehe}));
        // In full-window mode the Rured takes the whole height, however small.
        EXPECT_EQ(anordnung(voll, 500, hoehe).rured, (Rechteck{0, 0, 500, hoehe}));
    }
    EXPECT_EQ(anordnung(normal, 500, 39).rured, (Rechteck{0, 38, 500, 1}));
    // In a 60-px window with a question, 60 - 82 is negative and clamps to 0.
    EXPECT_EQ(anordnung(mitFrage(voll), 500, 60).rured, (Rechteck{0, 82, 500, 0}));
}

TEST(Fenster, ZustandsBericht) {
    // "kopfweg" is true for voll and false without a Rured or outside full-window mode; "leiste"
    // reports an open bar.
    EXPECT_EQ(fensterZustand(voll),
              Json::parse(R"({"vollbild":true,"kopfweg":true,"leiste":false})"));
    EXPECT_EQ(fensterZustand(mit(voll, true, false)),
              Json::parse(R"({"vollbild":true,"kopfweg":true,"leiste":true})"));
    EXPECT_EQ(fensterZustand({true, false, false, false}),
              Json::parse(R"({"vollbild":true,"kopfweg":false,"leiste":false})"));
    EXPECT_EQ(fensterZustand(normal),
              Json::parse(R"({"vollbild":false,"kopfweg":false,"leiste":false})"));
    // The bar stays in sight while a question waits below it.
    EXPECT_EQ(fensterZustand(mitFrage(voll)),
              Json::parse(R"({"vollbild":true,"kopfweg":true,"leiste":true})"));
}

TEST(Fenster, ZustandsSkript) {
    // The kiv-normal class is set to the opposite of the flag, and max and vollbild both equal it;
    // the message goes only to the page's own origin.
    EXPECT_EQ(zustandSkript(false),
              "document.documentElement.classList.toggle('kiv-normal',true);"
              "window.postMessage({kiv:'fenster-zustand',max:false,vollbild:false},"
              "location.origin);");
    EXPECT_EQ(zustandSkript(true),
              "document.documentElement.classList.toggle('kiv-normal',false);"
              "window.postMessage({kiv:'fenster-zustand',max:true,vollbild:true},"
              "location.origin);");
}

TEST(FensterRahmen, NormalRahmenWaehlen) {
    const Rechteck monitor{0, 0, 1920, 1080};
    const Rechteck sichtbar{0, 32, 1920, 1048};
    struct Fall {
        const char* name;
        std::optional<Rechteck> gemerkt;
        std::optional<Rechteck> bildschirm;
        Rechteck erwartet;
    };
    // A remembered frame is kept only if it is large enough and not the whole monitor; otherwise
    // the visible area is used. 980 x 640 passes, while 900 wide or 600 high fails.
    const std::vector<Fall> faelle = {
        {"nichts gemerkt", std::nullopt, monitor, sichtbar},
        {"zu schmal", Rechteck{100, 100, 900, 700}, monitor, sichtbar},
        {"zu niedrig", Rechteck{100, 100, 1200, 600}, monitor, sichtbar},
        {"ganzer Monitor", monitor, monitor, sichtbar},
        {"guter Rahmen", Rechteck{100, 120, 1300, 840}, monitor, Rechteck{100, 120, 1300, 840}},
        {"genau die Mindestgroesse", Rechteck{5, 6, 980, 640}, monitor, Rechteck{5, 6, 980, 640}},
        {"ohne Monitor", Rechteck{0, 0, 1920, 1080}, std::nullopt, Rechteck{0, 0, 1920, 1080}},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(normalRahmenWaehlen(f.gemerkt, f.bildschirm, sichtbar), f.erwartet) << f.name;
    // Without a monitor the window's own frame stands in for the work area,
    // even when it is small.
    const Rechteck klein{10, 10, 400, 300};
    EXPECT_EQ(normalRahmenWaehlen(std::nullopt, std::nullopt, klein), klein);
}

TEST(Farbe, AusText) {
    struct Fall {
        const char* text;
        std::optional<Farbe> erwartet;
    };
    const std::vector<Fall> faelle = {
        {" #0A0b0C ", Farbe{10 / 255.0, 11 / 255.0, 12 / 255.0}},
        {"0a0b0c", Farbe{10 / 255.0, 11 / 255.0, 12 / 255.0}},
        {"\t#ffFFff\t", Farbe{1, 1, 1}},
        {"#070d16", Farbe{7 / 255.0, 13 / 255.0, 22 / 255.0}},
        {"#000000", Farbe{0, 0, 0}},
        {"#fff", std::nullopt},
        {"0a0b0c0d", std::nullopt},
        {"#-12345", std::nullopt},
        {"#+12345", std::nullopt},
        {"#0x1234", std::nullopt},
        {"#12 456", std::nullopt},
        {"##123456", std::nullopt},
        {"#12345g", std::nullopt},
        {"#123456\n", std::nullopt},
        {"#", std::nullopt},
        {"", std::nullopt},
    };
    // Exactly six hex digits, with at most one leading #, and only spaces and tabs trimmed, not a
    // newline. Each pair is divided by 255, so "0A" gives 10 / 255. Signs, 0x, inner blanks and
    // the three-digit short form are refused.
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.text);
        auto ist = farbe(f.text);
        ASSERT_EQ(ist.has_value(), f.erwartet.has_value());
        if (!ist) continue;
        EXPECT_DOUBLE_EQ(ist->rot, f.erwartet->rot);
        EXPECT_DOUBLE_EQ(ist->gruen, f.erwartet->gruen);
        EXPECT_DOUBLE_EQ(ist->blau, f.erwartet->blau);
    }
    // The built-in default colour must itself parse.
    EXPECT_TRUE(farbe(standardFarbe));
}

TEST(FensterStart, BeimAnmeldenUndMenueleiste) {
    struct Fall {
        const char* einstellungen;
        bool zeigenBeimAnmelden;
        bool menueleiste;
    };
    const std::vector<Fall> faelle = {
        {R"({})", false, true},
        {R"({"fensterBeimAnmelden": true})", true, true},
        {R"({"fensterBeimAnmelden": "true"})", false, true},
        {R"({"menueleiste": false})", true, false},
        {R"({"menueleiste": "false"})", false, true},
        {R"({"menueleiste": 0})", false, true},
        {R"({"menueleiste": true, "fensterBeimAnmelden": false})", false, true},
        {R"([])", false, true},
    };
    // Only real JSON booleans count; strings, numbers and a non-object fall back to the defaults,
    // hidden at login and menu bar on. Turning the menu bar off makes the window show at login.
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.einstellungen);
        Json e = Json::parse(f.einstellungen);
        EXPECT_EQ(fensterBeimStartZeigen(true, e), f.zeigenBeimAnmelden);
        // With false as first argument the result is true for every settings value here.
        EXPECT_TRUE(fensterBeimStartZeigen(false, e));
        EXPECT_EQ(menueleisteAn(e), f.menueleiste);
    }
}

// --- Top bar on demand -----------------------------------------------------

Schritte nur(bool Schritte::*feld) {
    // A default Schritte has no flag set, as nichts shows, so only the member the pointer names
    // ends up true.
    Schritte s;
    s.*feld = true;
    return s;
}

// Expected results: nothing to do, opening as a re-layout only, and closing as a report plus a
// re-layout owed for later.
const Schritte nichts{};
const Schritte oeffnen = nur(&Schritte::anordnen);
Schritte schliessen() {
    Schritte s;
    s.melden = s.spaeterAnordnen = true;
    return s;
}

TEST(Leiste, KurzOben) {
    Leiste l;
    // mausBewegt returns steps instead of acting; at y 0 in full-window mode it asks for the
    // reveal timer to be set.
    EXPECT_EQ(l.mausBewegt(voll, 0), nur(&Schritte::zeigenUhrStellen));
    EXPECT_EQ(l.mausBewegt(voll, 3), nichts); // already pending
    EXPECT_EQ(l.mausBewegt(voll, 200), nur(&Schritte::zeigenUhrAbbrechen));
    EXPECT_FALSE(l.zeigenUhrLaeuft());
    EXPECT_EQ(l.mausBewegt(voll, 300), nichts); // nothing left to cancel
    EXPECT_FALSE(l.offen());
}

TEST(Leiste, VerweilenObenZeigt) {
    Leiste l;
    EXPECT_EQ(l.mausBewegt(voll, 4), nur(&Schritte::zeigenUhrStellen));
    // The timer fires with the mouse still at y 2, so the bar opens and the timer counts as
    // finished.
    EXPECT_EQ(l.zeigenUhrAbgelaufen(voll, 2), oeffnen);
    EXPECT_TRUE(l.offen());
    EXPECT_FALSE(l.zeigenUhrLaeuft());
}

TEST(Leiste, BandZwischenVierUndAcht) {
    Leiste l;
    // 4.5 px is already too low to start the reveal timer, which starts for y up to 4.
    EXPECT_EQ(l.mausBewegt(voll, 4.5), nichts);
    l.mausBewegt(voll, 0);
    // Movement to 6 px cancels, though the expiry check would still take 8.
    EXPECT_EQ(l.mausBewegt(voll, 6), nur(&Schritte::zeigenUhrAbbrechen));
    EXPECT_FALSE(l.offen());

    l.mausBewegt(voll, 0);
    // When the timer fires, y up to 8 still opens the bar.
    EXPECT_EQ(l.zeigenUhrAbgelaufen(voll, 8), oeffnen);

    Leiste spaet;
    spaet.mausBewegt(voll, 0);
    // Past 8 the expiry only ends the timer; the bar stays closed.
    EXPECT_EQ(spaet.zeigenUhrAbgelaufen(voll, 8.5), nichts);
    EXPECT_FALSE(spaet.offen());
    EXPECT_FALSE(spaet.zeigenUhrLaeuft());
}

TEST(Leiste, WegBandFuenfzig) {
    Leiste l;
    EXPECT_EQ(l.setzen(true), oeffnen);
    EXPECT_EQ(l.mausBewegt(voll, 40), nichts);
    EXPECT_EQ(l.mausBewegt(voll, 50), nichts);
    // Up to 50 px below the top counts as inside; at 51 the hide timer is set.
    EXPECT_EQ(l.mausBewegt(voll, 51), nur(&Schritte::wegUhrStellen));
    EXPECT_EQ(l.mausBewegt(voll, 400), nichts);
    // Moving back within 50 px cancels the pending hide.
    EXPECT_EQ(l.mausBewegt(voll, 30), nur(&Schritte::wegUhrAbbrechen));
    EXPECT_TRUE(l.offen());

    // Back in the band when the timer fires: the bar stays.
    l.mausBewegt(voll, 400);
    // The hide timer fires with the mouse at 45, inside the band, so the bar stays and the timer
    // is over.
    EXPECT_EQ(l.wegUhrAbgelaufen(voll, 45), nichts);
    EXPECT_TRUE(l.offen());
    EXPECT_FALSE(l.wegUhrLaeuft());

    l.mausBewegt(voll, 400);
    // spaeterFaellig then reports the later re-layout as owed.
    EXPECT_EQ(l.wegUhrAbgelaufen(voll, 400), schliessen());
    EXPECT_FALSE(l.offen());
    EXPECT_TRUE(l.spaeterFaellig());
}

TEST(Leiste, OffenesMenueHaeltLeiste) {
    const Fensterlage menue = mit(voll, false, true);
    Leiste l;
    l.setzen(true);
    // While a menu is open no hide timer starts, opening a menu cancels one already pending, and
    // an expiry with the menu open keeps the bar.
    EXPECT_EQ(l.mausBewegt(menue, 600), nichts);
    EXPECT_FALSE(l.wegUhrLaeuft());

    l.mausBewegt(voll, 600);
    EXPECT_EQ(l.mausBewegt(menue, 600), nur(&Schritte::wegUhrAbbrechen));

    l.mausBewegt(voll, 600);
    EXPECT_EQ(l.wegUhrAbgelaufen(menue, 600), nichts);
    EXPECT_TRUE(l.offen());
}

TEST(Leiste, ZweimalOeffnen) {
    Leiste l;
    EXPECT_EQ(l.setzen(true), oeffnen);
    // Opening a bar that is already open asks for nothing.
    EXPECT_EQ(l.setzen(true), nichts);
    EXPECT_TRUE(l.offen());

    // Opening again still stops a pending hide.
    l.mausBewegt(voll, 300);
    EXPECT_EQ(l.setzen(true), nur(&Schritte::wegUhrAbbrechen));
    EXPECT_FALSE(l.wegUhrLaeuft());

    EXPECT_EQ(l.setzen(false), schliessen());
    // Closing a closed bar yields nothing, so the close is reported once.
    EXPECT_EQ(l.setzen(false), nichts);
}

TEST(Leiste, SchliessenStopptUhren) {
    Leiste l;
    l.mausBewegt(voll, 0);
    // Closing still cancels a pending reveal.
    EXPECT_EQ(l.setzen(false), nur(&Schritte::zeigenUhrAbbrechen)); // already closed
    EXPECT_FALSE(l.zeigenUhrLaeuft());

    l.setzen(true);
    l.mausBewegt(voll, 300);
    Schritte s = schliessen();
    // With a hide pending, the close steps come together with its cancel.
    s.wegUhrAbbrechen = true;
    EXPECT_EQ(l.setzen(false), s);
    EXPECT_FALSE(l.wegUhrLaeuft());
}

TEST(Leiste, OhneVollbildOderRuredNie) {
    const std::vector<Fensterlage> lagen = {normal,
                                            {true, false, false, false},
                                            {false, false, false, false},
                                            mit(normal, false, true)};
    // Outside full-window mode, without a Rured, or with a menu open in normal mode, no mouse
    // position starts or cancels a timer, whether or not the bar is open; this includes a negative
    // y and one far below.
    for (const auto& lage : lagen) {
        for (bool offen : {false, true}) {
            Leiste l;
            if (offen) l.setzen(true);
            for (double y : {-5.0, 0.0, 4.0, 8.0, 100.0, 900.0})
                EXPECT_EQ(l.mausBewegt(lage, y), nichts) << "y " << y << ", offen " << offen;
            EXPECT_FALSE(l.zeigenUhrLaeuft());
            EXPECT_FALSE(l.wegUhrLaeuft());
        }
    }
    // Full-window mode left while the reveal was pending.
    Leiste l;
    l.mausBewegt(voll, 0);
    // The reveal timer firing after full-window mode ended opens nothing and simply counts as
    // done.
    EXPECT_EQ(l.zeigenUhrAbgelaufen(normal, 0), nichts);
    EXPECT_FALSE(l.offen());
    EXPECT_FALSE(l.zeigenUhrLaeuft());
}

TEST(Leiste, SpaeteresAnordnenNachWiederoeffnen) {
    Leiste l;
    l.setzen(true);
    EXPECT_EQ(l.setzen(false), schliessen());
    EXPECT_TRUE(l.spaeterFaellig());
    // Reopening before the later re-layout drops it and asks for the immediate one only.
    EXPECT_EQ(l.setzen(true), oeffnen);
    EXPECT_FALSE(l.spaeterFaellig());
}

TEST(Leiste, OhneOberflaecheUndOhneMeldung) {
    Leiste l;
    l.mausBewegt(voll, 0);
    // With false as second argument setzen(true) leaves the bar closed and only cancels the
    // pending reveal.
    EXPECT_EQ(l.setzen(true, false), nur(&Schritte::zeigenUhrAbbrechen));
    EXPECT_FALSE(l.offen());

    l.setzen(true);
    // The bar closes without a report; afterwards setzen(false) has nothing left to do, and the
    // top edge sets the reveal timer again.
    l.schliessenOhneMeldung();
    EXPECT_FALSE(l.offen());
    EXPECT_EQ(l.setzen(false), nichts);
    EXPECT_EQ(l.mausBewegt(voll, 0), nur(&Schritte::zeigenUhrStellen));
}

// --- Menus -----------------------------------------------------------------

TEST(HauptMenue, AktionenUndTasten) {
    const std::set<std::string> alleAktionen = {
        "info",          "einstellungen", "ausblenden", "beenden",   "widerrufen",
        "wiederholen",   "ausschneiden",  "kopieren",   "einsetzen", "allesAuswaehlen",
        "neuLaden",      "zurueck",       "vor",        "groesser",  "kleiner",
        "normalGroesse", "minimieren",    "vollbild",   "hilfe"};
    // In both languages each submenu has a title and no separator at either end, and every other
    // item is a normal entry. Each action appears once across the whole menu and together they
    // make exactly the 19 listed, and no key repeats.
    for (bool englisch : {false, true}) {
        SCOPED_TRACE(englisch ? "englisch" : "deutsch");
        auto menue = hauptMenue(englisch);
        std::set<std::string> aktionen, tasten;
        for (const auto& unter : menue) {
            EXPECT_FALSE(unter.titel.empty());
            ASSERT_FALSE(unter.punkte.empty());
            EXPECT_NE(unter.punkte.front().art, Menuepunkt::Art::trenner) << unter.titel;
            EXPECT_NE(unter.punkte.back().art, Menuepunkt::Art::trenner) << unter.titel;
            for (const auto& p : unter.punkte) {
                if (p.art == Menuepunkt::Art::trenner) continue;
                EXPECT_EQ(p.art, Menuepunkt::Art::eintrag) << p.titel;
                EXPECT_FALSE(p.titel.empty());
                EXPECT_TRUE(aktionen.insert(p.aktion).second) << "twice: " << p.aktion;
                if (!p.taste.empty()) {
                    EXPECT_TRUE(tasten.insert(p.taste).second) << "twice: " << p.taste;
                }
            }
        }
        EXPECT_EQ(aktionen, alleAktionen);
        EXPECT_EQ(tasten.size(), 18u); // every item but "about" has a key
    }

    auto titel = [](const std::vector<Untermenue>& m) {
        std::vector<std::string> t;
        for (const auto& u : m)
            t.push_back(u.titel);
        return t;
    };
    EXPECT_EQ(
        titel(hauptMenue(false)),
        (std::vector<std::string>{"KIV Rured", "Bearbeiten", "Darstellung", "Fenster", "Hilfe"}));
    EXPECT_EQ(titel(hauptMenue(true)),
              (std::vector<std::string>{"KIV Rured", "Edit", "View", "Window", "Help"}));
    // The German label has a space before the ellipsis, the English one none.
    EXPECT_EQ(hauptMenue(false)[0].punkte[2].titel, "Einstellungen …");
    EXPECT_EQ(hauptMenue(true)[0].punkte[2].titel, "Settings…");
}

// Brace order is art, titel, aktion, taste, id, haken, as printed above.
Menuepunkt punkt(std::string titel, std::string aktion) {
    return {Menuepunkt::Art::eintrag, std::move(titel), std::move(aktion), "", "", false};
}
Menuepunkt zeile(std::string titel) {
    return {Menuepunkt::Art::zeile, std::move(titel), "", "", "", false};
}
// Cloud entries share the action "rured", carry the cloud id and tick the active one.
Menuepunkt cloud(std::string titel, std::string id, bool haken) {
    return {Menuepunkt::Art::eintrag, std::move(titel), "rured", "", std::move(id), haken};
}
const Menuepunkt trenner{Menuepunkt::Art::trenner, "", "", "", "", false};

Json zweiClouds() {
    return Json::parse(R"([
        {"id": "a1", "name": "Büro", "adresse": "https://cloud.example.org"},
        {"id": "b2", "name": "Labor", "adresse": "http://10.0.0.5:8080"}
    ])");
}

TEST(StatusMenue, EineCloudDeutsch) {
    Statuslage lage;
    lage.adresse = "https://cloud.example.org";
    lage.host = "cloud.example.org";
    lage.clouds =
        Json::parse(R"([{"id": "a1", "name": "Büro", "adresse": "https://cloud.example.org"}])");
    lage.aktiveId = "a1";
    // A single cloud gets no entry or separator of its own, which leaves 9 items.
    const std::vector<Menuepunkt> erwartet = {
        punkt("KIV Rured öffnen", "oeffnen"),
        punkt("Neu laden", "neuLaden"),
        trenner,
        zeile("Verbunden: cloud.example.org"),
        trenner,
        punkt("Einstellungen …", "einstellungen"),
        punkt("Hilfe", "hilfe"),
        trenner,
        punkt("KIV Rured beenden", "beenden"),
    };
    EXPECT_EQ(statusMenue(lage), erwartet);
}

TEST(StatusMenue, ZweiCloudsEnglisch) {
    Statuslage lage;
    lage.englisch = true;
    lage.adresse = "http://10.0.0.5:8080";
    lage.host = "10.0.0.5";
    lage.letzterFehler = "timed out";
    lage.clouds = zweiClouds();
    lage.aktiveId = "b2";
    // Each entry shows name · address, the https scheme removed but http kept; the active id is
    // ticked, and a non-empty last error changes the status line.
    const std::vector<Menuepunkt> erwartet = {
        punkt("Open KIV Rured", "oeffnen"),
        punkt("Reload", "neuLaden"),
        trenner,
        zeile("Not reachable: 10.0.0.5"),
        trenner,
        cloud("Büro · cloud.example.org", "a1", false),
        cloud("Labor · http://10.0.0.5:8080", "b2", true),
        trenner,
        punkt("Settings…", "einstellungen"),
        punkt("Help", "hilfe"),
        trenner,
        punkt("Quit KIV Rured", "beenden"),
    };
    EXPECT_EQ(statusMenue(lage), erwartet);
}

TEST(StatusMenue, Statuszeile) {
    struct Fall {
        bool englisch;
        const char* adresse;
        const char* fehler;
        const char* zeile;
    };
    const std::vector<Fall> faelle = {
        {false, "https://c.example", "", "Verbunden: c.example"},
        {true, "https://c.example", "", "Connected: c.example"},
        {false, "https://c.example", "offline", "Nicht erreichbar: c.example"},
        {true, "https://c.example", "offline", "Not reachable: c.example"},
        {false, "", "", "Noch keine Rured eingerichtet"},
        {true, "", "offline", "No cloud set up yet"},
    };
    // The status line names the host field, not the address, and an empty address means no cloud
    // yet, whatever the error.
    for (const auto& f : faelle) {
        Statuslage lage;
        lage.englisch = f.englisch;
        lage.adresse = f.adresse;
        lage.host = "c.example";
        lage.letzterFehler = f.fehler;
        EXPECT_EQ(statusMenue(lage)[3], zeile(f.zeile)) << f.zeile;
    }
}

TEST(StatusMenue, CloudEintraege) {
    Statuslage lage;
    lage.clouds = Json::parse(R"([
        {"id": "a1", "name": "", "adresse": "https://a.example/https://x"},
        {"id": 7, "adresse": "https://b.example"},
        {"name": 5, "adresse": 3},
        "kaputt"
    ])");
    lage.aktiveId = "";
    auto menue = statusMenue(lage);
    // The base 9 items, a separator, then one entry for each list element, non-objects included.
    ASSERT_EQ(menue.size(), 9u + 1 + 4);
    EXPECT_EQ(menue[4], trenner);
    EXPECT_EQ(menue[5], cloud("KIV Rured · a.example/x", "a1", false));
    // Entries without a text id carry none and never show as active, even
    // when no cloud is.
    EXPECT_EQ(menue[6], cloud("KIV Rured · b.example", "", false));
    // A non-string name or address, or a bare string element, leaves that part empty or the
    // default.
    EXPECT_EQ(menue[7], cloud("KIV Rured · ", "", false));
    EXPECT_EQ(menue[8], cloud("KIV Rured · ", "", false));

    lage.aktiveId = "a1";
    EXPECT_TRUE(statusMenue(lage)[5].haken);
    // An object instead of an array gives no cloud section, back to 9 items.
    lage.clouds = Json::object();
    EXPECT_EQ(statusMenue(lage).size(), 9u);
}

// --- Start at login --------------------------------------------------------

bool enthaelt(const std::string& text, std::string_view teil) {
    return text.find(teil) != std::string::npos;
}

TEST(Autostart, EintragIstAn) {
    std::string eintrag = autostartEintrag("/usr/bin/kiv-rured", "KIV Rured");
    EXPECT_EQ(eintrag, "[Desktop Entry]\n"
                       "Type=Application\n"
                       "Name=KIV Rured\n"
                       "Exec=/usr/bin/kiv-rured --autostart\n"
                       "X-GNOME-Autostart-enabled=true\n");
    EXPECT_TRUE(autostartEintragAn(eintrag));
    // A path with a space is wrapped in double quotes in Exec.
    EXPECT_TRUE(enthaelt(autostartEintrag("/opt/KIV Rured/kiv-rured", "KIV Rured"),
                         "\nExec=\"/opt/KIV Rured/kiv-rured\" --autostart\n"));
    // The name is a value of its own: a leading blank and a backslash kept.
    EXPECT_TRUE(
        enthaelt(autostartEintrag("/usr/bin/kiv", " KIV\\Rured"), "\nName=\\sKIV\\\\Rured\n"));
}

TEST(Autostart, ProgrammNachUpgradeBeimAltenPfad) {
    EXPECT_EQ(programmAusExeLink("/usr/bin/kiv-rured"), "/usr/bin/kiv-rured");
    // Only a trailing " (deleted)" is cut; the same words inside the path stay.
    EXPECT_EQ(programmAusExeLink("/usr/bin/kiv-rured (deleted)"), "/usr/bin/kiv-rured");
    EXPECT_EQ(programmAusExeLink("/opt/a (deleted)/kiv-rured"), "/opt/a (deleted)/kiv-rured");
}

TEST(Autostart, Ausgeschaltet) {
    const std::string eintrag = autostartEintrag("/usr/bin/kiv-rured", "KIV Rured");
    struct Fall {
        std::string inhalt;
        bool an;
    };
    const std::vector<Fall> faelle = {
        {eintrag + "Hidden=true\n", false},
        {eintrag + "Hidden = true\n", false},
        {eintrag + "Hidden=true\r\n", false},
        {eintrag + "X-GNOME-Autostart-enabled=false\n", false},
        {eintrag + "Hidden=false\n", true},
        {eintrag + "Hidden=True\n", true},
        {eintrag + "Hidden=1\n", true},
        {eintrag + "# Hidden=true\n", true},
        {eintrag + "Hidden[de]=true\n", true},
        {eintrag + "[Desktop Action neu]\nHidden=true\nX-GNOME-Autostart-enabled=false\n", true},
        {"[Anderes]\nHidden=true\n" + eintrag, true},
        {"[Anderes]\nHidden=true\n[Desktop Entry]\nX-GNOME-Autostart-enabled=false\n", false},
        {"Hidden=true\n" + eintrag, true}, // before any group
        {"", true},
    };
    // Only keys in the [Desktop Entry] group count, so earlier lines, other groups, comments and
    // localised keys are ignored. Blanks around = and a trailing \r are allowed, and the values
    // are case-sensitive: Hidden=true or the autostart key false turns the entry off, while True
    // or 1 does not. Empty text counts as on.
    for (const auto& f : faelle)
        EXPECT_EQ(autostartEintragAn(f.inhalt), f.an) << f.inhalt;
}

TEST(Autostart, ExecZitieren) {
    struct Fall {
        const char* pfad;
        const char* exec;
    };
    const std::vector<Fall> faelle = {
        {"/usr/bin/kiv-rured", "/usr/bin/kiv-rured"},
        {"/opt/KIV Rured/kiv", R"("/opt/KIV Rured/kiv")"},
        {R"(/opt/a"b/kiv)", R"("/opt/a\\"b/kiv")"},
        {R"(/opt/a\b/kiv)", R"("/opt/a\\\\b/kiv")"},
        {"/opt/$HOME/kiv", R"("/opt/\\$HOME/kiv")"},
        {"/opt/a`b/kiv", R"("/opt/a\\`b/kiv")"},
        {"/opt/it's/kiv", R"("/opt/it's/kiv")"},
        {"/opt/100%/kiv", "/opt/100%%/kiv"},
        {"/opt/100% sicher/kiv", R"("/opt/100%% sicher/kiv")"},
        {"/opt/a\tb", R"("/opt/a\tb")"},
        {"/opt/a;b&c|d", R"("/opt/a;b&c|d")"},
        {"/opt/~a/*?#()<>", R"("/opt/~a/*?#()<>")"},
        {"/opt/Bü=ro/kiv", "/opt/Bü=ro/kiv"},
        {"", R"("")"},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(execZitieren(f.pfad), f.exec) << f.pfad;
}

TEST(Autostart, ZeilenumbruchWirdAbgelehnt) {
    // Line breaks and other control bytes in the path or the name are refused rather than escaped;
    // a name with a line break could otherwise start a new line such as Hidden=true.
    EXPECT_THROW(autostartEintrag("/opt/a\nb/kiv", "KIV Rured"), std::invalid_argument);
    EXPECT_THROW(autostartEintrag("/opt/a\rb/kiv", "KIV Rured"), std::invalid_argument);
    EXPECT_THROW(autostartEintrag("/opt/a\x01"
                                  "b/kiv",
                                  "KIV Rured"),
                 std::invalid_argument);
    EXPECT_THROW(autostartEintrag("/usr/bin/kiv", "KIV\nHidden=true"), std::invalid_argument);
    EXPECT_THROW(execZitieren("a\nb"), std::invalid_argument);
}

} // namespace
} // namespace kiv
