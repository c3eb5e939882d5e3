/*
 * Drives the application's WebKit interface the way a user would, for interface tests. Scripts run
 * in the page or in a separate harness world, and each answer comes back through a shared state
 * object that WebKit's callback fills in while the test polls. Clicks and keys are sent as real X
 * events through XTEST. Before sending, the harness reads a pointerup or keyup counter that it
 * installs in the page, then waits until the count has grown. Further helpers set the window size,
 * wait until a frame has been painted, save screenshots and run axe-core over the page, keeping
 * only serious and critical findings. SetUp starts the app and requires that the page is ready and
 * the window has the keyboard focus before any input helper is used.
 */
#include "oberflaeche_hilfe.h"

#include "shell/schale.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <cmath>
#include <fstream>
#include <gdk/gdkx.h>
#include <sstream>

namespace kiv::test {

namespace fs = std::filesystem;

namespace {

// The harness's own script world: its counters and axe-core stay out of the
// page's globals, and the page cannot disturb them.
constexpr const char* welt = "kiv-pruefung";

// A page may well be slow on a sanitizer build, but an event that has not
// arrived after this long will not arrive.
constexpr std::chrono::milliseconds ereignisGrenze = 20s;

// The path is fixed at build time from the source folder; barrierefreiheit reports it when the
// file is missing.
const fs::path axeDatei = KIV_QUELLORDNER "/tests/oberflaeche/node_modules/axe-core/axe.min.js";

Display* xAnzeige() {
    // The X display behind GDK's default display; the XTEST calls need it.
    return GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
}

// A string as a script literal.
std::string zitat(const std::string& text) {
    // JSON string syntax is also a valid script string literal, so a selector with quotes or
    // backslashes embeds unchanged: a"b becomes "a\"b".
    return jsonText(Json(text));
}

std::optional<Json> alsJson(JSCValue* wert) {
    char* text = jsc_value_to_json(wert, 0);
    // jsc_value_to_json gives no text for undefined, which becomes a JSON null.
    if (!text) return Json(); // undefined
    // Parsing without exceptions: malformed text yields a discarded value instead of throwing.
    auto j = Json::parse(text, nullptr, false);
    g_free(text);
    return j;
}

std::string zeichenkette(const Json& j, const char* schluessel) {
    // A missing key or a value that is not text becomes an empty string.
    return alsText(j, schluessel).value_or("");
}

// Modifier keys as the keyboard has them; the left one of each pair.
constexpr std::pair<GdkModifierType, KeySym> modifikatorTasten[] = {
    {GDK_SHIFT_MASK, XK_Shift_L},
    {GDK_CONTROL_MASK, XK_Control_L},
    {GDK_MOD1_MASK, XK_Alt_L},
    {GDK_SUPER_MASK, XK_Super_L},
};

void xTaste(KeyCode code, bool unten) {
    // CurrentTime sends the event without a delay.
    XTestFakeKeyEvent(xAnzeige(), code, unten ? True : False, CurrentTime);
}

// A key code that the keyboard map leaves empty, to carry a character the
// map lacks for a moment; 0 when there is none.
KeyCode freierTastencode() {
    // Key codes are scanned from the highest down. A code counts as free only when every one of
    // its breite symbol columns is NoSymbol.
    Display* x = xAnzeige();
    int min = 0, max = 0, breite = 0;
    XDisplayKeycodes(x, &min, &max);
    // The mapping is one row of breite symbols per code, starting at min, hence the (code - min) *
    // breite index.
    KeySym* tabelle = XGetKeyboardMapping(x, KeyCode(min), max - min + 1, &breite);
    KeyCode frei = 0;
    // From the top: the low codes are the real keys of a PC keyboard.
    for (int code = max; code >= min && !frei; --code) {
        bool leer = true;
        for (int i = 0; i < breite; ++i)
            leer = leer && tabelle[(code - min) * breite + i] == NoSymbol;
        if (leer) frei = KeyCode(code);
    }
    XFree(tabelle);
    // 0 is below every valid X key code, so it safely means that none was found.
    return frei;
}

// The key code and shift level that give `keyval` in the first group.
std::optional<std::pair<KeyCode, bool>> tasteFuer(guint keyval) {
    GdkKeymapKey* tasten = nullptr;
    gint anzahl = 0;
    std::optional<std::pair<KeyCode, bool>> gefunden;
    // Only group 0 and levels 0 and 1 count. The first match is taken, but a shifted match gives
    // way to a later unshifted one. For example, level 1 on code A and then level 0 on code B
    // yields B with no shift.
    if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_display_get_default()),
                                          keyval, &tasten, &anzahl)) {
        for (gint i = 0; i < anzahl; ++i)
            if (tasten[i].group == 0 && tasten[i].level <= 1 &&
                (!gefunden || (gefunden->second && tasten[i].level == 0)))
                gefunden = std::pair{KeyCode(tasten[i].keycode), tasten[i].level == 1};
        g_free(tasten);
    }
    return gefunden;
}

// Accessible name, simplified from the W3C computation: the cases the
// interface's controls use (labelledby, aria-label, label elements, alt,
// button values, content, title, placeholder).
constexpr const char* namensFunktion = R"JS(function (e) {
  const t = (s) => (s || '').replace(/\s+/g, ' ').trim();
  const by = e.getAttribute('aria-labelledby');
  if (by) return t(by.split(/\s+/).map((id) => {
    const l = document.getElementById(id); return l ? l.textContent : ''; }).join(' '));
  if (e.hasAttribute('aria-label')) return t(e.getAttribute('aria-label'));
  if (e.labels && e.labels.length) return t([...e.labels].map((l) => l.innerText).join(' '));
  if (e.localName === 'img' || (e.localName === 'input' && e.type === 'image')) return t(e.alt);
  if (e.localName === 'input' && ['button', 'submit', 'reset'].includes(e.type)) return t(e.value);
  const ausInhalt = ['button', 'a', 'summary', 'option', 'label', 'legend', 'h1', 'h2', 'h3',
    'h4', 'h5', 'h6', 'td', 'th', 'li'].includes(e.localName) ||
    ['button', 'link', 'tab', 'menuitem', 'option', 'checkbox', 'radio', 'switch']
      .includes(e.getAttribute('role'));
  if (ausInhalt && t(e.innerText)) return t(e.innerText);
  return t(e.title || e.placeholder || '');
})JS";

} // namespace

std::ostream& operator<<(std::ostream& aus, const Fokus& f) {
    // An empty tag is what fokus returns when the document lacks the focus.
    if (f.tag.empty()) return aus << "(the page does not have the focus)";
    aus << f.tag;
    if (!f.id.empty()) aus << '#' << f.id;
    return aus << " \"" << f.name << '"';
}

std::ostream& operator<<(std::ostream& aus, const Verstoss& v) {
    aus << '\n' << v.id << " (" << v.impact << "): " << v.hilfe;
    for (const auto& ziel : v.ziele)
        aus << "\n    " << ziel;
    return aus;
}

void OberflaecheTest::SetUp() {
    int ereignis = 0, fehler = 0, haupt = 0, neben = 0;
    // Under Wayland there is no XTEST; only tests that make no input run.
    if (unterX11()) {
        // Without XTEST the input helpers could not send anything, so the test stops here.
        ASSERT_TRUE(XTestQueryExtension(xAnzeige(), &ereignis, &fehler, &haupt, &neben))
            << "the X server has no XTEST extension; clicks and keys cannot be made";
    }

    App::Optionen optionen;
    optionen.datenOrdner = daten.pfad();
    optionen.uiOrdner = uiOrdner;
    optionen.geheimDienst = "de.kiv.Test.Oberflaeche";
    // Called before the App is built, so a test can change its options.
    optionenAnpassen(optionen);
    app = std::make_unique<App>(anwendung, std::move(optionen));
    app->startBeendet();
    // Input helpers need a ready page and a focused window, so both are required before any test
    // body runs.
    ASSERT_TRUE(warteAuf(bereitAusdruck)) << "the interface did not get ready: " << bereitAusdruck;
    // There is no window manager to give the new window the focus.
    ASSERT_TRUE(fensterAktiv()) << "the window did not get the keyboard focus";
}

void OberflaecheTest::TearDown() {
    // The app goes before the base teardown, which still has the view that the app's pages live
    // in.
    app.reset();
    WebAnsichtTest::TearDown();
}

GtkWindow* OberflaecheTest::fenster() const {
    return GTK_WINDOW(gtk_widget_get_toplevel(GTK_WIDGET(ansicht())));
}

bool OberflaecheTest::fensterAktiv() {
    GtkWindow* f = fenster();
    if (gtk_window_is_active(f)) return true;
    // Presenting asks for the focus. Activation arrives later as an event, hence the wait.
    gtk_window_present(f);
    return warteBis([&] { return gtk_window_is_active(f); }, ereignisGrenze);
}

// --- scripts ---

namespace {

// What an evaluation answers. Shared between the waiting test and the
// callback: a test that gives up waiting must not leave the callback to
// write into a state that is gone (WebKit answers at the latest when the
// view goes away in the teardown).
struct Stand {
    // Set by the callback in every case, success or error; abwarten polls it.
    bool fertig = false;
    OberflaecheTest::Ergebnis ergebnis;
};

template <class Beenden>
void antwortAufnehmen(GObject* quelle, GAsyncResult* r, gpointer daten, Beenden beenden) {
    // Takes over the heap shared_ptr passed as user data and deletes it on return. The Stand
    // itself lives as long as anyone still holds it.
    std::unique_ptr<std::shared_ptr<Stand>> halter(static_cast<std::shared_ptr<Stand>*>(daten));
    Stand& s = **halter;
    GError* fehler = nullptr;
    // beenden is the finish function that belongs to the call that started the evaluation.
    if (JSCValue* wert = beenden(WEBKIT_WEB_VIEW(quelle), r, &fehler)) {
        s.ergebnis.wert = alsJson(wert);
        g_object_unref(wert);
    } else {
        s.ergebnis.fehler = fehler->message;
        g_error_free(fehler);
    }
    s.fertig = true;
}

OberflaecheTest::Ergebnis abwarten(const std::shared_ptr<Stand>& stand,
                                   std::chrono::milliseconds grenze = geduld) {
    // On timeout the error is written into the shared Stand, which stays valid for a late
    // callback. A copy of the result is returned.
    if (!warteBis([&] { return stand->fertig; }, grenze))
        stand->ergebnis.fehler = "no answer from the page";
    return stand->ergebnis;
}

} // namespace

OberflaecheTest::Ergebnis OberflaecheTest::auswerten(const std::string& quelltext,
                                                     const char* weltName, const char* quelle,
                                                     WebKitWebView* in) {
    auto stand = std::make_shared<Stand>();
    // A null view means the interface view and a null world the page's own. quelle becomes the
    // source URI named in script errors.
    webkit_web_view_evaluate_javascript(
        in ? in : ansicht(), quelltext.c_str(), gssize(quelltext.size()), weltName, quelle, nullptr,
        [](GObject* q, GAsyncResult* r, gpointer d) {
            antwortAufnehmen(q, r, d, webkit_web_view_evaluate_javascript_finish);
        },
        new std::shared_ptr<Stand>(stand));
    return abwarten(stand);
}

OberflaecheTest::Ergebnis OberflaecheTest::asynchron(const std::string& rumpf, const char* weltName,
                                                     WebKitWebView* in,
                                                     std::chrono::milliseconds grenze) {
    auto stand = std::make_shared<Stand>();
    // rumpf is a function body, so it may use await and must return its value. No arguments are
    // passed.
    webkit_web_view_call_async_javascript_function(
        in ? in : ansicht(), rumpf.c_str(), gssize(rumpf.size()), nullptr, weltName, nullptr,
        nullptr,
        [](GObject* q, GAsyncResult* r, gpointer d) {
            antwortAufnehmen(q, r, d, webkit_web_view_call_async_javascript_function_finish);
        },
        new std::shared_ptr<Stand>(stand));
    return abwarten(stand, grenze);
}

std::optional<Json> OberflaecheTest::pruefwelt(const std::string& ausdruck) {
    auto e = auswerten(ausdruck, welt);
    // A script error is recorded as a non-fatal failure, and the value, possibly empty, is still
    // returned.
    if (!e.fehler.empty()) ADD_FAILURE() << "harness script failed: " << e.fehler;
    return e.wert;
}

std::optional<Json> OberflaecheTest::js(const std::string& ausdruck) {
    auto e = auswerten(ausdruck, nullptr);
    if (!e.fehler.empty()) ADD_FAILURE() << "js(" << ausdruck << "): " << e.fehler;
    return e.wert;
}

bool OberflaecheTest::warteAuf(const std::string& ausdruck, std::chrono::milliseconds grenze) {
    // !! makes any truthy value exactly true. The newline keeps a trailing // comment in the
    // expression from swallowing the closing parenthesis: "a // x" becomes "!!(a // x\n)".
    const std::string wahr = "!!(" + ausdruck + "\n)";
    return warteBis([&] { return auswerten(wahr, nullptr).wert == Json(true); }, grenze);
}

std::optional<std::string> OberflaecheTest::text(const std::string& selektor) {
    // A select gives its chosen option's text, or '' with none chosen; inputs and textareas give
    // their value; any other element its innerText. Null for no match turns into nullopt.
    auto wert = pruefwelt("(function () { const e = document.querySelector(" + zitat(selektor) +
                          ");"
                          "if (!e) return null;"
                          "if (e.localName === 'select')"
                          "  return e.selectedIndex < 0 ? '' : e.options[e.selectedIndex].text;"
                          "if ('value' in e && ['input', 'textarea'].includes(e.localName))"
                          "  return e.value;"
                          "return e.innerText; })()");
    if (!wert || !wert->is_string()) return std::nullopt;
    return wert->get<std::string>();
}

Fokus OberflaecheTest::fokus() {
    // A document without the focus returns {}, which becomes an empty Fokus that prints as such.
    // With no active element the body is named.
    auto wert = pruefwelt(std::string("(function () { const name = ") + namensFunktion +
                          ";"
                          "if (!document.hasFocus()) return {};"
                          "const e = document.activeElement || document.body;"
                          "return { tag: e.localName, id: e.id, name: name(e) }; })()");
    // A failed script gives an empty Fokus as well.
    if (!wert) return {};
    return {zeichenkette(*wert, "tag"), zeichenkette(*wert, "id"), zeichenkette(*wert, "name")};
}

// --- events ---

long OberflaecheTest::zaehler(const char* art) {
    // Listening on the window in the capture phase, the counters see every
    // event before any of the page's own listeners can stop it.
    auto wert = auswerten(std::string(R"JS((function () {
  if (!window.kivZaehler) {
    const z = { pointerup: 0, keyup: 0 };
    for (const art of Object.keys(z)) addEventListener(art, () => { z[art]++; }, true);
    window.kivZaehler = z;
  }
  return kivZaehler[)JS") + zitat(art) +
                              "]; })()",
                          welt);
    // -1 when the counter is not an integer, as for an event type the counter does not track.
    if (!wert.wert || !wert.wert->is_number_integer()) return -1;
    return wert.wert->get<long>();
}

bool OberflaecheTest::wartenBisGesehen(const char* art, long vorher, long anzahl,
                                       const std::string& was) {
    const bool tasten = std::string_view(art) == "keyup";
    // Example: with vorher 3 and anzahl 2, the wait ends when the count reaches 5, or at once if
    // it drops below 3.
    bool gesehen = warteBis(
        [&] {
            const long jetzt = zaehler(art);
            // A fresh document (the action navigated) starts counting anew.
            if (jetzt < vorher) return true;
            if (jetzt >= vorher + anzahl) return true;
            // A key that moved the focus out of the view (Tab past the last
            // control, a dialog that opened) lets its release land elsewhere.
            return tasten && !(gtk_window_is_active(fenster()) &&
                               gtk_widget_has_focus(GTK_WIDGET(ansicht())));
        },
        ereignisGrenze);
    if (!gesehen) ADD_FAILURE() << was << " did not reach the page";
    return gesehen;
}

std::optional<std::pair<double, double>> OberflaecheTest::mitte(const std::string& selektor,
                                                                WebKitWebView* in) {
    // Runs in the harness world. It scrolls the element to the centre and takes the centre of its
    // box in CSS pixels. It then checks that the element or one of its descendants is topmost
    // there, else it names what covers it.
    auto ziel = auswerten("(function () { const e = document.querySelector(" + zitat(selektor) +
                              R"JS();
  if (!e) return { fehler: 'no element matches' };
  e.scrollIntoView({ block: 'center', inline: 'center', behavior: 'instant' });
  const r = e.getBoundingClientRect();
  if (r.width <= 0 || r.height <= 0) return { fehler: 'the element has no box (hidden?)' };
  const x = r.left + r.width / 2, y = r.top + r.height / 2;
  const oben = document.elementFromPoint(x, y);
  if (!oben) return { fehler: 'its centre lies outside the window' };
  if (oben !== e && !e.contains(oben)) {
    const wer = oben.localName + (oben.id ? '#' + oben.id : '') +
      (oben.className && typeof oben.className === 'string' ? '.' + oben.className.trim().split(/\s+/).join('.') : '');
    return { fehler: 'covered by ' + wer };
  }
  return { x: x, y: y };
})())JS",
                          welt, nullptr, in);
    if (!ziel.fehler.empty()) ADD_FAILURE() << "harness script failed: " << ziel.fehler;
    if (!ziel.wert || !ziel.wert->is_object()) return std::nullopt;
    if (ziel.wert->contains("fehler")) {
        ADD_FAILURE() << "klicken(" << selektor << "): " << zeichenkette(*ziel.wert, "fehler");
        return std::nullopt;
    }
    // The object has no error, so it holds the numeric x and y that the script built.
    return std::pair{(*ziel.wert)["x"].get<double>(), (*ziel.wert)["y"].get<double>()};
}

void OberflaecheTest::xKlick(WebKitWebView* in, std::pair<double, double> punkt) {
    // From the page's CSS pixels to the screen.
    GtkWidget* oben = GTK_WIDGET(fenster());
    // CSS pixels times the zoom level give view pixels: x = 100 at zoom 1.25 is 125.
    const double zoom = webkit_web_view_get_zoom_level(in);
    int imFenster_x = 0, imFenster_y = 0, ursprung_x = 0, ursprung_y = 0;
    gtk_widget_translate_coordinates(GTK_WIDGET(in), oben, int(std::lround(punkt.first * zoom)),
                                     int(std::lround(punkt.second * zoom)), &imFenster_x,
                                     &imFenster_y);
    // The toplevel's origin on the screen turns window coordinates into the root coordinates that
    // XTEST takes.
    gdk_window_get_origin(gtk_widget_get_window(oben), &ursprung_x, &ursprung_y);
    Display* x = xAnzeige();
    // Screen -1 is the current screen. The pointer moves first, then button 1 is pressed and
    // released.
    XTestFakeMotionEvent(x, -1, ursprung_x + imFenster_x, ursprung_y + imFenster_y, CurrentTime);
    XTestFakeButtonEvent(x, 1, True, CurrentTime);
    XTestFakeButtonEvent(x, 1, False, CurrentTime);
    XFlush(x);
}

bool OberflaecheTest::klicken(const std::string& selektor) {
    auto punkt = mitte(selektor, ansicht());
    if (!punkt) return false;
    // The count is read before the click, so the wait counts exactly this click's pointerup.
    const long vorher = zaehler("pointerup");
    xKlick(ansicht(), *punkt);
    return wartenBisGesehen("pointerup", vorher, 1, "the click on " + selektor);
}

bool OberflaecheTest::klickenInCloud(const std::string& selektor) {
    auto punkt = mitte(selektor, app->rured());
    if (!punkt) return false;
    xKlick(app->rured(), *punkt);
    // The cloud view has no counter, so this only waits until the X server has handled the events,
    // then lets pending work run; it does not check that the page saw the click.
    XSync(xAnzeige(), False);
    abarbeiten();
    return true;
}

bool OberflaecheTest::taste(const std::string& name, GdkModifierType modifikatoren) {
    const guint keyval = gdk_keyval_from_name(name.c_str());
    // GDK answers VoidSymbol for an unknown name; 0 is treated the same way.
    if (keyval == GDK_KEY_VoidSymbol || keyval == 0) {
        ADD_FAILURE() << "taste: GDK knows no key named " << name;
        return false;
    }
    auto taste = tasteFuer(keyval);
    if (!taste) {
        ADD_FAILURE() << "taste: the keyboard map has no key for " << name;
        return false;
    }
    if (!fensterAktiv() || !gtk_widget_has_focus(GTK_WIDGET(ansicht()))) {
        GtkWidget* fokus = gtk_window_get_focus(fenster());
        ADD_FAILURE() << "taste(" << name
                      << "): the interface view does not have the keyboard focus; "
                      << (fokus ? G_OBJECT_TYPE_NAME(fokus) : "no widget") << " has it"
                      << (fokus == GTK_WIDGET(app->rured()) ? " (the cloud view)" : "");
        return false;
    }
    std::vector<KeyCode> gehalten;
    // Modifiers are pressed in table order and released in reverse, as a hand would.
    for (const auto& [maske, sym] : modifikatorTasten)
        if (modifikatoren & maske) gehalten.push_back(XKeysymToKeycode(xAnzeige(), sym));
    // A shifted key ("exclam") needs the shift key as a user's hand does.
    if (taste->second && !(modifikatoren & GDK_SHIFT_MASK))
        gehalten.push_back(XKeysymToKeycode(xAnzeige(), XK_Shift_L));

    const long vorher = zaehler("keyup");
    for (KeyCode c : gehalten)
        xTaste(c, true);
    xTaste(taste->first, true);
    xTaste(taste->first, false);
    for (auto c = gehalten.rbegin(); c != gehalten.rend(); ++c)
        xTaste(*c, false);
    XFlush(xAnzeige());
    // Every released key gives one keyup: Ctrl+a expects 2, and "exclam" with Shift added expects
    // 2 as well.
    return wartenBisGesehen("keyup", vorher, long(gehalten.size()) + 1, "the key " + name);
}

bool OberflaecheTest::tippen(const std::string& selektor, const std::string& text, bool ersetzen) {
    if (!klicken(selektor)) return false;
    auto imFeld = pruefwelt("(function () { const e = document.querySelector(" + zitat(selektor) +
                            "); return !!e && (e === document.activeElement ||"
                            " e.contains(document.activeElement)); })()");
    if (imFeld != Json(true)) {
        ADD_FAILURE() << "tippen(" << selektor << "): the click did not put the focus into it";
        return false;
    }
    // Ctrl+A selects everything, so the text replaces it; Ctrl+End puts the caret after the
    // existing text.
    if (ersetzen ? !taste("a", GDK_CONTROL_MASK) : !taste("End", GDK_CONTROL_MASK)) return false;

    Display* x = xAnzeige();
    const KeyCode umschalt = XKeysymToKeycode(x, XK_Shift_L);
    const long basis = zaehler("keyup");
    // The number of keyups expected since basis, each Shift release included.
    long gesendet = 0;
    const char* p = text.c_str();
    // Checked first, because the loop below steps through the text as UTF-8.
    if (!g_utf8_validate(p, -1, nullptr)) {
        ADD_FAILURE() << "tippen: the text is not valid UTF-8";
        return false;
    }
    for (; *p; p = g_utf8_next_char(p)) {
        const gunichar zeichen = g_utf8_get_char(p);
        // Newline and tab are sent as the Return and Tab keys.
        const guint keyval = zeichen == '\n'   ? GDK_KEY_Return
                             : zeichen == '\t' ? GDK_KEY_Tab
                                               : gdk_unicode_to_keyval(zeichen);
        if (auto taste = tasteFuer(keyval)) {
            if (taste->second) xTaste(umschalt, true);
            xTaste(taste->first, true);
            xTaste(taste->first, false);
            if (taste->second) xTaste(umschalt, false);
            // A shifted character costs two keyups: the key and the Shift.
            gesendet += taste->second ? 2 : 1;
            continue;
        }
        // Not on the keyboard: the character goes onto a spare key code, as
        // tools that type for the user do. Everything sent before must have
        // arrived first, since GDK reads each key by the map of its moment.
        const std::string was = "the keys typed into " + selektor;
        XFlush(x);
        if (!wartenBisGesehen("keyup", basis, gesendet, was)) return false;
        const KeyCode frei = freierTastencode();
        if (!frei) {
            ADD_FAILURE() << "tippen: no spare key code for U+" << std::hex << zeichen;
            return false;
        }
        // Both levels get the keyval, so it comes at level 0 and tasteFuer finds it without shift.
        KeySym belegt[2] = {KeySym(keyval), KeySym(keyval)};
        XChangeKeyboardMapping(x, frei, 2, belegt, 1);
        XSync(x, False);
        const bool gelernt = warteBis(
            [&] {
                // The poll ends once GDK's own keymap has read the new entry, found unshifted on
                // the spare code.
                return tasteFuer(keyval) == std::pair{frei, false};
            },
            ereignisGrenze);
        if (gelernt) {
            xTaste(frei, true);
            xTaste(frei, false);
            XFlush(x);
            ++gesendet;
        }
        const bool angekommen = gelernt && wartenBisGesehen("keyup", basis, gesendet, was);
        // The spare code is emptied whether or not the character arrived, so the next missing
        // character finds it free.
        KeySym leer[2] = {NoSymbol, NoSymbol};
        XChangeKeyboardMapping(x, frei, 2, leer, 1);
        XSync(x, False);
        if (!gelernt)
            ADD_FAILURE() << "tippen: GDK did not learn the spare key for U+" << std::hex
                          << zeichen;
        if (!angekommen) return false;
    }
    XFlush(x);
    return wartenBisGesehen("keyup", basis, gesendet, "the keys typed into " + selektor);
}

// --- window and pictures ---

bool OberflaecheTest::fenstergroesse(int breite, int hoehe) {
    // Fullscreen would keep the window from taking the size; the move puts it at the screen's
    // corner.
    app->schale().vollbildSetzen(false);
    GtkWindow* f = fenster();
    gtk_window_move(f, 0, 0);
    gtk_window_resize(f, breite, hoehe);
    GtkWidget* inhalt = gtk_bin_get_child(GTK_BIN(f));
    const Json gewollt = Json::array({breite, hoehe});
    auto seite = [&] { return auswerten("[innerWidth, innerHeight]", welt).wert; };
    const bool fertig = warteBis(
        [&] {
            int b = 0, h = 0;
            gtk_window_get_size(f, &b, &h);
            // Window size, content allocation and the page's inner size must all match. Each
            // reaches the new size at its own moment.
            return gtk_widget_get_allocated_width(inhalt) == breite &&
                   gtk_widget_get_allocated_height(inhalt) == hoehe &&
                   Json::array({b, h}) == gewollt && seite() == gewollt;
        },
        ereignisGrenze);
    if (!fertig) {
        int b = 0, h = 0;
        gtk_window_get_size(f, &b, &h);
        ADD_FAILURE() << "fenstergroesse(" << breite << ", " << hoehe << "): the window is " << b
                      << "x" << h << ", its content " << gtk_widget_get_allocated_width(inhalt)
                      << "x" << gtk_widget_get_allocated_height(inhalt) << ", the page "
                      << jsonText(seite()) << ", the interface view "
                      << gtk_widget_get_allocated_width(GTK_WIDGET(ansicht())) << "x"
                      << gtk_widget_get_allocated_height(GTK_WIDGET(ansicht()));
    }
    return fertig;
}

bool OberflaecheTest::aufGemalt() {
    // Two animation frames in each shown view: the first one's drawing has
    // then been handed to the window. The cloud view may hold no page at
    // all, so it only gets a moment to answer.
    const char* zweiBilder =
        "await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));"
        "return true;";
    const bool seite = asynchron(zweiBilder, welt).wert == Json(true);
    // The cloud view's answer is ignored; it only gets up to 3 s.
    if (WebKitWebView* rured = app->rured(); rured && gtk_widget_is_drawable(GTK_WIDGET(rured)))
        asynchron(zweiBilder, welt, rured, 3s);
    GtkWidget* oben = GTK_WIDGET(fenster());
    GdkFrameClock* uhr = gtk_widget_get_frame_clock(oben);
    if (!uhr) return false;
    bool gemalt = false;
    // The lambda captures nothing, so + makes it a plain function pointer. Swapped signals pass
    // &gemalt as its first argument.
    auto h = g_signal_connect_swapped(uhr, "after-paint", G_CALLBACK(+[](bool* g) { *g = true; }),
                                      &gemalt);
    gtk_widget_queue_draw(oben);
    warteBis([&] { return gemalt; }, ereignisGrenze);
    // Disconnected before gemalt goes out of scope.
    g_signal_handler_disconnect(uhr, h);
    // Waits until the X server has handled all requests, so the drawing is there when the window
    // is read.
    gdk_display_sync(gdk_display_get_default());
    return seite && gemalt;
}

fs::path OberflaecheTest::foto(const std::string& name) {
    const fs::path ordner = fs::path(KIV_BINAERORDNER) / "bildschirmfotos";
    const fs::path datei = ordner / (name + ".png");
    // A picture is still taken after a failed paint and may show an earlier state.
    if (!aufGemalt()) ADD_FAILURE() << "foto(" << name << "): the window did not draw";
    // The window's content without the margins that GTK's own decorations
    // keep for resizing: what the user sees as the window.
    GtkWidget* oben = GTK_WIDGET(fenster());
    GtkWidget* inhalt = gtk_bin_get_child(GTK_BIN(oben));
    int x = 0, y = 0;
    // The content child's origin inside the toplevel is the size of the margins that are left out.
    gtk_widget_translate_coordinates(inhalt, oben, 0, 0, &x, &y);
    GdkPixbuf* bild = gdk_pixbuf_get_from_window(gtk_widget_get_window(oben), x, y,
                                                 gtk_widget_get_allocated_width(inhalt),
                                                 gtk_widget_get_allocated_height(inhalt));
    if (!bild) {
        ADD_FAILURE() << "foto(" << name << "): the window could not be read";
        return datei;
    }
    std::error_code ignoriert;
    // An existing folder is not an error; other failures show up when saving.
    fs::create_directories(ordner, ignoriert);
    GError* fehler = nullptr;
    if (!gdk_pixbuf_save(bild, datei.c_str(), "png", &fehler, nullptr)) {
        ADD_FAILURE() << "foto(" << name << "): " << fehler->message;
        g_error_free(fehler);
    }
    g_object_unref(bild);
    return datei;
}

// --- accessibility ---

std::vector<Verstoss> OberflaecheTest::barrierefreiheit() {
    // axe-core is loaded once per document into the harness world. A page that has navigated needs
    // it loaded again.
    if (pruefwelt("typeof axe") != Json("object")) {
        std::ifstream ein(axeDatei, std::ios::binary);
        if (!ein) {
            ADD_FAILURE() << "axe-core is missing (" << axeDatei.string()
                          << "); scripts/pruefen installs it, or by hand: "
                             "cd tests/oberflaeche && npm ci --no-audit --no-fund";
            return {};
        }
        std::stringstream quelle;
        quelle << ein.rdbuf();
        // The source name makes axe.min.js appear in any script error. The trailing typeof tells
        // whether loading worked.
        auto geladen = auswerten(quelle.str() + "\n;typeof axe", welt, "axe.min.js");
        if (geladen.wert != Json("object")) {
            ADD_FAILURE() << "axe-core did not load in the page: " << geladen.fehler;
            return {};
        }
    }
    // Only serious and critical violations are kept. Each target's selector parts are joined with
    // spaces.
    auto lauf = asynchron(R"JS(
const ergebnis = await axe.run(document, { resultTypes: ['violations'] });
return JSON.stringify(ergebnis.violations
  .filter((v) => v.impact === 'serious' || v.impact === 'critical')
  .map((v) => ({ id: v.id, impact: v.impact, hilfe: v.help,
                 ziele: v.nodes.map((n) => n.target.join(' ')) })));)JS",
                          welt);
    if (!lauf.wert || !lauf.wert->is_string()) {
        ADD_FAILURE() << "axe-core did not finish its run: " << lauf.fehler;
        return {};
    }
    std::vector<Verstoss> verstoesse;
    // The text comes from JSON.stringify in the page, so it parses as an array of the objects
    // built there.
    for (const auto& v : Json::parse(lauf.wert->get<std::string>())) {
        Verstoss verstoss{
            zeichenkette(v, "id"), zeichenkette(v, "impact"), zeichenkette(v, "hilfe"), {}};
        for (const auto& ziel : v["ziele"])
            verstoss.ziele.push_back(ziel.get<std::string>());
        verstoesse.push_back(std::move(verstoss));
    }
    return verstoesse;
}

} // namespace kiv::test
