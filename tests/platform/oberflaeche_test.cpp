// The harness of the interface tests, tried on a small page of its own that
// is served like the interface (kiv://app/, the same kind of
// Content-Security-Policy) in the real program's window.
#include "oberflaeche_hilfe.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>

namespace kiv::test {
namespace {

constexpr const char* probeSeite = R"(<!doctype html>
<html lang="de">
<head>
<meta charset="utf-8">
<meta http-equiv="Content-Security-Policy" content="default-src kiv:">
<title>Probe</title>
<link rel="stylesheet" href="probe.css">
<script type="module" src="probe.js"></script>
</head>
<body>
<main>
  <h1>Probe</h1>
  <button id="eins" type="button">Eins</button>
  <button id="zwei" type="button">Zwei</button>
  <button id="aus" type="button" disabled>Aus</button>
  <label for="feld">Name</label> <input id="feld">
  <p id="ausgabe" role="status"></p>
  <button id="versteckt" type="button" hidden>Versteckt</button>
  <div class="stapel">
    <button id="verdeckt" type="button">Darunter</button>
    <div class="decke"></div>
  </div>
  <div class="abstand"></div>
  <button id="unten" type="button">Ganz unten</button>
</main>
<div id="marke"></div>
</body>
</html>
)";

constexpr const char* probeStil = R"(
body { margin: 0; padding: 16px; background: #fff; color: #111; font: 16px sans-serif; }
.stapel { position: relative; width: 200px; height: 40px; }
.decke { position: absolute; inset: 0; background: #eee; }
.abstand { height: 3000px; }
#marke { position: fixed; right: 0; bottom: 0; width: 40px; height: 40px;
         background: rgb(200, 30, 90); }
)";

// Records what reaches the page, and whether the browser made it (a real
// user's input) or a script did.
constexpr const char* probeSkript = R"(
window.kivFenster = function () {};
window.klicks = [];
window.tasten = [];
window.eingaben = [];
for (const b of document.querySelectorAll('button')) {
  b.addEventListener('click', (e) => {
    const r = b.getBoundingClientRect();
    klicks.push({ id: b.id, echt: e.isTrusted, x: e.clientX, y: e.clientY,
                  mitte: [r.left + r.width / 2, r.top + r.height / 2] });
    document.getElementById('ausgabe').textContent = b.id;
  });
}
addEventListener('keydown', (e) => {
  tasten.push({ taste: e.key, echt: e.isTrusted, strg: e.ctrlKey, umschalt: e.shiftKey });
});
document.getElementById('feld').addEventListener('input', (e) => {
  eingaben.push({ art: e.inputType, echt: e.isTrusted });
});
window.probeBereit = true;
)";

class OberflaecheHilfe : public OberflaecheTest {
protected:
    OberflaecheHilfe() {
        schreiben(probe / "index.html", probeSeite);
        schreiben(probe / "probe.css", probeStil);
        schreiben(probe / "probe.js", probeSkript);
        uiOrdner = probe.pfad();
        bereitAusdruck = "window.probeBereit === true";
    }

    Json letzterKlick() { return js("klicks[klicks.length - 1]").value_or(Json()); }

    TempOrdner probe;
};

TEST_F(OberflaecheHilfe, KlickIstEinEchterKlickAufsElement) {
    // Far below the fold: the element must be scrolled into view first.
    ASSERT_TRUE(klicken("#unten"));
    Json klick = letzterKlick();
    EXPECT_EQ(klick["id"], "unten");
    EXPECT_EQ(klick["echt"], true) << "the click was made by a script, not by the browser";
    // Where the button was at the moment of the click.
    EXPECT_NEAR(klick["x"].get<double>(), klick["mitte"][0].get<double>(), 1.0);
    EXPECT_NEAR(klick["y"].get<double>(), klick["mitte"][1].get<double>(), 1.0);
    EXPECT_EQ(text("#ausgabe"), "unten");

    ASSERT_TRUE(klicken("#eins"));
    EXPECT_EQ(letzterKlick()["id"], "eins");
    // A disabled button takes the click without a word, and the helper
    // still knows when the page has had it.
    EXPECT_TRUE(klicken("#aus"));
    EXPECT_EQ(js("klicks.length"), Json(2));
}

TEST_F(OberflaecheHilfe, KlickAufWasDerNutzerNichtTreffenKannScheitert) {
    const struct {
        const char* selektor;
        const char* meldung;
    } faelle[] = {
        {"#fehlt", "no element matches"},
        {"#versteckt", "no box"},
        {"#verdeckt", "covered by div.decke"},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.selektor);
        EXPECT_NONFATAL_FAILURE(klicken(fall.selektor), fall.meldung);
    }
    EXPECT_EQ(js("klicks.length"), Json(0));
    EXPECT_NONFATAL_FAILURE(js("nichtDa()"), "ReferenceError");
}

TEST_F(OberflaecheHilfe, TabWandertUndEnterLoestAus) {
    // Without any click first: the window starts with the keyboard in the page.
    EXPECT_EQ(fokus(), (Fokus{"body", "", ""}));
    ASSERT_TRUE(taste("Tab"));
    EXPECT_EQ(fokus(), (Fokus{"button", "eins", "Eins"}));
    ASSERT_TRUE(taste("Tab"));
    EXPECT_EQ(fokus(), (Fokus{"button", "zwei", "Zwei"}));
    ASSERT_TRUE(taste("Tab"));
    EXPECT_EQ(fokus(), (Fokus{"input", "feld", "Name"})) << "the label names the field";
    ASSERT_TRUE(taste("Tab", GDK_SHIFT_MASK));
    ASSERT_TRUE(taste("Tab", GDK_SHIFT_MASK));
    EXPECT_EQ(fokus().id, "eins");

    ASSERT_TRUE(taste("Return"));
    EXPECT_EQ(letzterKlick()["id"], "eins");
    EXPECT_EQ(js("klicks.length"), Json(1)) << "Enter on a focused button clicks it once";

    ASSERT_TRUE(taste("Escape"));
    ASSERT_TRUE(taste("w", GDK_CONTROL_MASK));
    Json tasten = js("tasten").value_or(Json());
    // The modifier is a key of its own, pressed before the letter.
    ASSERT_GE(tasten.size(), 3u);
    EXPECT_EQ(tasten[tasten.size() - 3]["taste"], "Escape");
    EXPECT_EQ(tasten[tasten.size() - 2]["taste"], "Control");
    EXPECT_EQ(tasten.back()["taste"], "w");
    EXPECT_EQ(tasten.back()["strg"], true);
    for (const auto& t : tasten)
        EXPECT_EQ(t["echt"], true) << t;
}

TEST_F(OberflaecheHilfe, TippenSchreibtZeichenFuerZeichen) {
    // Letters off the US keyboard map go through a borrowed key code.
    const std::string eingabe = "Größe: 12 × 3, Ärger! ~ \"ja\"";
    ASSERT_TRUE(tippen("#feld", eingabe));
    EXPECT_EQ(text("#feld"), eingabe);
    EXPECT_EQ(fokus(), (Fokus{"input", "feld", "Name"}));
    Json eingaben = js("eingaben").value_or(Json());
    ASSERT_EQ(eingaben.size(), g_utf8_strlen(eingabe.c_str(), -1)) << eingaben;
    for (const auto& e : eingaben)
        EXPECT_EQ(e, Json::parse(R"({"art":"insertText","echt":true})"));

    ASSERT_TRUE(tippen("#feld", " mehr"));
    EXPECT_EQ(text("#feld"), eingabe + " mehr") << "typing goes to the end of the field";
    ASSERT_TRUE(tippen("#feld", "neu", true));
    EXPECT_EQ(text("#feld"), "neu");
}

TEST_F(OberflaecheHilfe, FensterGroessenUndBildschirmfotos) {
    for (auto [breite, hoehe] : {std::pair{980, 640}, std::pair{1920, 1080}}) {
        SCOPED_TRACE(std::to_string(breite) + "x" + std::to_string(hoehe));
        ASSERT_TRUE(fenstergroesse(breite, hoehe));
        EXPECT_EQ(js("[innerWidth, innerHeight]"), Json::array({breite, hoehe}));

        auto datei =
            foto("oberflaeche-probe-" + std::to_string(breite) + "x" + std::to_string(hoehe));
        EXPECT_EQ(datei.parent_path(), std::filesystem::path(KIV_BINAERORDNER) / "bildschirmfotos");
        GError* fehler = nullptr;
        GdkPixbuf* bild = gdk_pixbuf_new_from_file(datei.c_str(), &fehler);
        ASSERT_TRUE(bild) << fehler->message;
        EXPECT_EQ(gdk_pixbuf_get_width(bild), breite);
        EXPECT_EQ(gdk_pixbuf_get_height(bild), hoehe);
        // The page's mark sits in the window's bottom right corner: the
        // picture holds what the page drew, at the window's own size.
        const guchar* p = gdk_pixbuf_get_pixels(bild) +
                          (hoehe - 20) * gdk_pixbuf_get_rowstride(bild) +
                          (breite - 20) * gdk_pixbuf_get_n_channels(bild);
        EXPECT_EQ((std::array{p[0], p[1], p[2]}), (std::array<guchar, 3>{200, 30, 90}));
        g_object_unref(bild);
    }
}

TEST_F(OberflaecheHilfe, AxeFindetUnbeschrifteteSteuerelemente) {
    // The page's policy is in force: its own scripts may not evaluate text.
    EXPECT_EQ(js("(() => { try { eval('1'); return 'erlaubt'; } catch (e) { return e.name; } })()"),
              Json("EvalError"));

    EXPECT_THAT(barrierefreiheit(), ::testing::IsEmpty());

    js("const k = document.createElement('button'); k.id = 'stumm';"
       "const f = document.createElement('input'); f.id = 'namenlos';"
       "document.querySelector('main').append(k, f);");
    auto verstoesse = barrierefreiheit();
    std::vector<std::pair<std::string, std::vector<std::string>>> gefunden;
    for (const auto& v : verstoesse)
        gefunden.emplace_back(v.id, v.ziele);
    EXPECT_THAT(gefunden,
                ::testing::UnorderedElementsAre(
                    std::pair{std::string("button-name"), std::vector<std::string>{"#stumm"}},
                    std::pair{std::string("label"), std::vector<std::string>{"#namenlos"}}))
        << ::testing::PrintToString(verstoesse);
    for (const auto& v : verstoesse) {
        EXPECT_THAT(v.impact, ::testing::AnyOf("serious", "critical"));
        EXPECT_FALSE(v.hilfe.empty());
    }

    js("document.querySelector('#stumm').textContent = 'Jetzt mit Namen';"
       "document.querySelector('#namenlos').setAttribute('aria-label', 'Auch');");
    EXPECT_THAT(barrierefreiheit(), ::testing::IsEmpty());
}

} // namespace
} // namespace kiv::test
