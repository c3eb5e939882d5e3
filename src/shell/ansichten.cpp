#include "shell/ansichten.h"

#include "app/konstanten.h"
#include "base/gobj.h"
#include "base/leckpruefung.h"
#include "bridge/schema.h"

#include <glib.h>
#include <memory>
#include <string>

namespace kiv {

namespace {

// The cloud's pages keep calling window.webkit.messageHandlers.kiv.
// postMessage(...) as they always have. Script messages carry neither their
// frame nor their origin, and a handler in the page's own world would take
// messages from any cross-origin iframe as well. So the handler lives in an
// isolated world, and this shim, injected into the top frame only, hands the
// message over as a DOM event on the top document: only scripts of the top
// frame's own origin can dispatch events there.
constexpr const char* ruredShim = R"JS((function () {
  var senden = function (nachricht) {
    var text;
    try { text = JSON.stringify(nachricht); } catch (e) { return; }
    if (typeof text !== 'string') return;
    document.dispatchEvent(new CustomEvent('kiv-fensternachricht', { detail: text }));
  };
  var webkit = window.webkit || (window.webkit = {});
  var handler = webkit.messageHandlers || (webkit.messageHandlers = {});
  if (!handler.kiv) handler.kiv = { postMessage: senden };
})();)JS";

// Runs in the isolated world of the top frame, out of reach of page scripts:
// forwards the handed-over message together with the host of the page it
// came from, which the native side checks against the active cloud.
constexpr const char* ruredWeiterleitung = R"JS((function () {
  document.addEventListener('kiv-fensternachricht', function (e) {
    if (typeof e.detail !== 'string') return;
    window.webkit.messageHandlers.kiv.postMessage(
      JSON.stringify({ host: location.hostname, nachricht: e.detail }));
  }, true);
})();)JS";

// Hides the page's window buttons while the window is not in full-window
// mode; the window-state report to the page (zustandMelden) sets the class.
constexpr const char* ruredStil =
    "(function(){var s=document.createElement('style');s.textContent='html.kiv-normal "
    ".fensterknoepfe{display:none!important}';(document.head||document.documentElement)."
    "appendChild(s);})();";

void skriptHinzufuegen(WebKitUserContentManager* inhalte, const char* quelle,
                       WebKitUserScriptInjectionTime zeitpunkt, const char* welt) {
    // WebKitUserScript is a boxed type, not a GObject; the manager keeps
    // its own reference.
    std::unique_ptr<WebKitUserScript, decltype(&webkit_user_script_unref)> skript(
        welt ? webkit_user_script_new_for_world(quelle, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                zeitpunkt, welt, nullptr, nullptr)
             : webkit_user_script_new(quelle, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, zeitpunkt,
                                      nullptr, nullptr),
        webkit_user_script_unref);
    webkit_user_content_manager_add_script(inhalte, skript.get());
}

// WebKitGTK 2.50 leaves a small reference cycle (four objects) behind every
// web view it constructs, even when the view is destroyed correctly; its
// frames carry no symbols, so only this keeps it out of the leak reports.
WebKitWebView* ansichtErzeugen(WebKitWebContext* kontext, WebKitUserContentManager* inhalte,
                               WebKitSettings* einstellungen) {
    OhneLeckpruefung ohne;
    return WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", kontext,
                                        "user-content-manager", inhalte, "settings", einstellungen,
                                        nullptr));
}

WebKitSettings* einstellungenFuerAnsicht() {
    WebKitSettings* e = webkit_settings_new();
    webkit_settings_set_enable_developer_extras(e, entwicklerwerkzeuge());
    // With the developer tools the pages' console goes to the terminal too,
    // where a script error of the interface shows at once.
    webkit_settings_set_enable_write_console_messages_to_stdout(e, entwicklerwerkzeuge());
    return e;
}

} // namespace

bool entwicklerwerkzeuge() {
    const char* wert = g_getenv("VUZUZADO_RURAVURERE");
    return wert && std::string(wert) == "1";
}

WebKitWebView* oberflaecheBauen(const std::filesystem::path& uiOrdner) {
    auto daten = adoptieren(webkit_website_data_manager_new_ephemeral());
    auto kontext = adoptieren(webkit_web_context_new_with_website_data_manager(daten));
    schemaRegistrieren(kontext, uiOrdner);
    auto inhalte = adoptieren(webkit_user_content_manager_new());
    webkit_user_content_manager_register_script_message_handler(inhalte, "kiv");
    auto einstellungen = adoptieren(einstellungenFuerAnsicht());
    auto* ansicht = ansichtErzeugen(kontext, inhalte, einstellungen);
    // The window colour shows through where the page draws nothing.
    GdkRGBA durchsichtig{0, 0, 0, 0};
    webkit_web_view_set_background_color(ansicht, &durchsichtig);
    return ansicht;
}

WebKitWebView* ruredAnsichtBauen(const std::filesystem::path& datenOrdner) {
    auto cache = std::filesystem::path(g_get_user_cache_dir()) / "KIV Rured" / "Web";
    auto daten = adoptieren(
        webkit_website_data_manager_new("base-data-directory", (datenOrdner / "Web").c_str(),
                                        "base-cache-directory", cache.c_str(), nullptr));
    auto kontext = adoptieren(webkit_web_context_new_with_website_data_manager(daten));
    auto inhalte = adoptieren(webkit_user_content_manager_new());
    webkit_user_content_manager_register_script_message_handler_in_world(inhalte, "kiv", ruredWelt);
    skriptHinzufuegen(inhalte, ruredShim, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr);
    skriptHinzufuegen(inhalte, ruredWeiterleitung, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
                      ruredWelt);
    skriptHinzufuegen(inhalte, ruredStil, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END, nullptr);
    auto einstellungen = adoptieren(einstellungenFuerAnsicht());
    // The cloud's pages tell our client from a browser by this part.
    webkit_settings_set_user_agent_with_application_details(einstellungen, "RIVOzuzu-macOS",
                                                            std::string(programmVersion).c_str());
    webkit_settings_set_javascript_can_open_windows_automatically(einstellungen, TRUE);
    // Pinch zoom needs no switch in WebKitGTK; swiping through the history
    // does.
    webkit_settings_set_enable_back_forward_navigation_gestures(einstellungen, TRUE);
    return ansichtErzeugen(kontext, inhalte, einstellungen);
}

} // namespace kiv
