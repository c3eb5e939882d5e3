// Harness for tests of the local interface: the real application in the
// test process, its interface in the real web view of its real window on
// the suite's own Xvfb, driven as a user drives it.
//
// - Clicks and keys are real X input, made by the XTEST extension of the
//   Xvfb server: the pointer moves to the element's centre and the button
//   goes down and up, keys go down and up by their hardware key codes. They
//   travel the way a user's do (X server, GDK, GTK's focus, WebKit's input
//   method, the page), so a control that is covered, a view without the
//   keyboard focus or a page that swallows keys fails the test as it would
//   fail the user. Characters the keyboard map lacks (Xvfb has a US map)
//   are put on a spare key code for the moment they are typed.
// - Every helper returns once the page has seen what it did (its window
//   got the pointerup or keyup; a disabled control gets no mouse events,
//   but pointer events it does), so a test can look at the DOM right after.
// - foto() writes the whole window as the user sees it, both views, to
//   <build dir>/bildschirmfotos/<name>.png.
// - barrierefreiheit() runs axe-core in the interface view and returns the
//   serious and critical violations. scripts/pruefen installs axe-core,
//   pinned, into tests/oberflaeche/node_modules.
// - The bookkeeping of the harness and axe-core live in a script world of
//   their own, out of the page's sight; js() runs in the page's own world.
#pragma once

#include "app/app.h"
#include "hilfen.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace kiv::test {

// What has the keyboard focus. `tag` is empty while the page itself does
// not have it (the focus is in another view or window).
struct Fokus {
    std::string tag; // lower case: "button", "input", "body"
    std::string id;
    std::string name; // accessible name, white space collapsed
    bool operator==(const Fokus&) const = default;
};
std::ostream& operator<<(std::ostream& aus, const Fokus& f);

// One rule of axe-core that the page breaks, with the nodes that break it.
struct Verstoss {
    std::string id;                 // axe's rule, e.g. "button-name"
    std::string impact;             // "serious" or "critical"
    std::string hilfe;              // axe's one-line help
    std::vector<std::string> ziele; // CSS selectors of the offending nodes
};
std::ostream& operator<<(std::ostream& aus, const Verstoss& v);

class OberflaecheTest : public WebAnsichtTest {
public:
    // What a script evaluation answered.
    struct Ergebnis {
        std::optional<Json> wert;
        std::string fehler; // the exception's message when the script threw
    };

protected:
    void SetUp() override;
    void TearDown() override;

    // --- set before SetUp (e.g. in a derived fixture's constructor) ---
    // The folder served as kiv://app/.
    std::filesystem::path uiOrdner = KIV_QUELLORDNER "/ui";
    // The page counts as ready once this expression is truthy.
    std::string bereitAusdruck = "typeof window.kivFenster === 'function'";
    // Last changes to the options before the application is built.
    virtual void optionenAnpassen(App::Optionen&) {}
    // The application the window belongs to, with its main menu and
    // shortcuts; none by default.
    GtkApplication* anwendung = nullptr;

    // --- the program ---
    WebKitWebView* ansicht() const { return app->oberflaeche(); }
    GtkWindow* fenster() const;

    // --- the page ---
    // The expression's value in the page's own world; a thrown exception
    // fails the test and gives nullopt.
    std::optional<Json> js(const std::string& ausdruck);
    // Waits until the expression is truthy; exceptions count as not yet.
    bool warteAuf(const std::string& ausdruck, std::chrono::milliseconds grenze = geduld);
    // The text the element shows (innerText); a field's value for inputs,
    // text areas and selects; nullopt when nothing matches.
    std::optional<std::string> text(const std::string& selektor);
    Fokus fokus();

    // --- the user ---
    // Scrolls the element into view and clicks its centre with the primary
    // button. Fails when nothing matches, when the element has no box, or
    // when another element lies on top of that point.
    bool klicken(const std::string& selektor);
    // Clicks the centre of an element of the cloud view's top document the
    // same way. The element may be a frame of another site, whose events
    // the top document never sees: this returns once the X server has taken
    // the click, and the test waits for what the click does.
    bool klickenInCloud(const std::string& selektor);
    // Clicks into the field and types the text key by key at its end; with
    // `ersetzen`, selects everything first (Ctrl+A) so the text replaces it.
    bool tippen(const std::string& selektor, const std::string& text, bool ersetzen = false);
    // One key by its GDK name ("Tab", "Return", "Escape", "a", "F5"), with
    // modifiers held (GDK_SHIFT_MASK, GDK_CONTROL_MASK, GDK_MOD1_MASK).
    bool taste(const std::string& name, GdkModifierType modifikatoren = GdkModifierType(0));

    // --- the window ---
    // Leaves full-window mode and gives the window exactly this size at the
    // screen's top left; true once the window and the page have it.
    bool fenstergroesse(int breite, int hoehe);
    // Writes the whole window as shown, once both views have drawn, to
    // <build dir>/bildschirmfotos/<name>.png and returns that path.
    std::filesystem::path foto(const std::string& name);

    // --- accessibility ---
    // axe-core's serious and critical violations on the current page.
    std::vector<Verstoss> barrierefreiheit();

    TempOrdner daten;
    std::unique_ptr<App> app;

private:
    Ergebnis auswerten(const std::string& quelltext, const char* welt, const char* quelle = nullptr,
                       WebKitWebView* in = nullptr);
    // The centre of the element in the view's CSS pixels; fails the test
    // when there is none or something else lies on top of it.
    std::optional<std::pair<double, double>> mitte(const std::string& selektor, WebKitWebView* in);
    // Moves the pointer to that point of the view and clicks.
    void xKlick(WebKitWebView* in, std::pair<double, double> punkt);
    // Runs an async function body (it may await) in the interface view, or
    // in the view given.
    Ergebnis asynchron(const std::string& rumpf, const char* welt, WebKitWebView* in = nullptr,
                       std::chrono::milliseconds grenze = geduld);
    std::optional<Json> pruefwelt(const std::string& ausdruck);
    // Counts the page's pointerup and keyup events, so that an action can
    // wait until the page has seen it.
    long zaehler(const char* art);
    bool wartenBisGesehen(const char* art, long vorher, long anzahl, const std::string& was);
    bool fensterAktiv();
    bool aufGemalt();
};

} // namespace kiv::test
