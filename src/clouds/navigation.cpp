#include "clouds/navigation.h"

#include "app/app.h"
#include "app/einstellungen.h"
#include "app/konstanten.h"
#include "app/sprache.h"
#include "background/meldungen_kern.h"
#include "bridge/bruecke.h"
#include "net/netz.h"
#include "net/netzfehler.h"
#include "shell/ansichten.h"
#include "shell/aussen.h"
#include "shell/kiv_fenster.h"
#include "shell/schale.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace kiv {

namespace {
// The code WebKit gives a load whose web content process ended
// (WKErrorWebContentProcessTerminated); the interface shows it with the text.
constexpr int webInhaltBeendet = 2;
} // namespace

namespace {

NavigationsArt art(WebKitNavigationType typ) {
    switch (typ) {
    case WEBKIT_NAVIGATION_TYPE_LINK_CLICKED:
        return NavigationsArt::Link;
    case WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED:
    case WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED:
        return NavigationsArt::Formular;
    case WEBKIT_NAVIGATION_TYPE_BACK_FORWARD:
        return NavigationsArt::VorZurueck;
    case WEBKIT_NAVIGATION_TYPE_RELOAD:
        return NavigationsArt::NeuLaden;
    default:
        return NavigationsArt::Sonstige;
    }
}

// The scheme in lower case, "" when the text has none.
std::string schemaVon(const char* url) {
    const char* schema = url ? g_uri_peek_scheme(url) : nullptr;
    return schema ? schema : "";
}

struct Ladefehler {
    std::string text;
    int code;
};

// What the interface hears of a failed load; nothing for loads that were
// only cancelled or replaced by a policy decision. Network failures carry
// the codes and texts the address check uses, WebKit's own their code and
// WebKit's description.
std::optional<Ladefehler> ladefehlerLesen(const GError* e, GTlsCertificateFlags zertifikat,
                                          bool englisch) {
    if (g_error_matches(e, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
        g_error_matches(e, WEBKIT_POLICY_ERROR,
                        WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE))
        return std::nullopt;
    if (e->domain == G_IO_ERROR || e->domain == G_RESOLVER_ERROR || e->domain == G_TLS_ERROR ||
        e->domain == SOUP_SESSION_ERROR || zertifikat) {
        GError abgelehnt{G_TLS_ERROR, G_TLS_ERROR_BAD_CERTIFICATE, nullptr};
        const int code = urlFehlerCode(zertifikat ? &abgelehnt : e, zertifikat);
        return Ladefehler{netzFehlerText(code, englisch), code};
    }
    return Ladefehler{e->message ? e->message : "", e->code};
}

GtkWindow* elternFenster(App& app) {
    return app.fenster() ? app.fenster()->gtk() : nullptr;
}

// A GTK dialog that answers the page once, whichever way it goes: by a
// button, by Escape, or by being destroyed with the window.
template <class Offen>
void antwortAbwarten(GtkWidget* dialog, Offen* offen) {
    g_signal_connect_data(
        dialog, "response", G_CALLBACK(+[](GtkDialog* d, int antwort, Offen* o) {
            o->antworten(d, antwort);
            gtk_widget_destroy(GTK_WIDGET(d));
        }),
        offen, [](gpointer o, GClosure*) { delete static_cast<Offen*>(o); }, GConnectFlags(0));
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);
    gtk_widget_show(dialog);
}

// An alert or confirm of a page, held open until the user answers.
struct OffenerSkriptDialog {
    WebKitScriptDialog* dialog;
    bool beantwortet = false;

    void antworten(GtkDialog*, int antwort) {
        if (beantwortet) return;
        beantwortet = true;
        if (webkit_script_dialog_get_dialog_type(dialog) == WEBKIT_SCRIPT_DIALOG_CONFIRM)
            webkit_script_dialog_confirm_set_confirmed(dialog, antwort == GTK_RESPONSE_OK);
        webkit_script_dialog_close(dialog);
    }
    ~OffenerSkriptDialog() {
        // Gone without an answer: the script goes on as if cancelled.
        antworten(nullptr, GTK_RESPONSE_CANCEL);
        webkit_script_dialog_unref(dialog);
    }
};

struct OffeneDateiWahl {
    GRef<WebKitFileChooserRequest> anfrage;
    bool beantwortet = false;

    void antworten(GtkDialog* d, int antwort) {
        if (beantwortet) return;
        beantwortet = true;
        if (d && antwort == GTK_RESPONSE_ACCEPT) {
            GSList* namen = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(d));
            std::vector<const char*> dateien;
            for (GSList* n = namen; n; n = n->next)
                dateien.push_back(static_cast<const char*>(n->data));
            dateien.push_back(nullptr);
            if (namen) webkit_file_chooser_request_select_files(anfrage, dateien.data());
            g_slist_free_full(namen, g_free);
            if (namen) return;
        }
        webkit_file_chooser_request_cancel(anfrage);
    }
    ~OffeneDateiWahl() { antworten(nullptr, GTK_RESPONSE_CANCEL); }
};

// The web view tells which view and so which Navigation a signal is for.
Navigation* selbst(gpointer daten) {
    return static_cast<Navigation*>(daten);
}

} // namespace

Navigation::~Navigation() {
    g_cancellable_cancel(abbruch_);
    for (auto* ansicht : {oberflaeche_, rured_})
        if (ansicht) g_signal_handlers_disconnect_by_data(ansicht, this);
}

Json Navigation::aussenFragen() const {
    Json liste = Json::array();
    for (const auto& frage : fragen_.alle())
        liste.push_back({{"id", frage.id}, {"adresse", frage.adresse}});
    return liste;
}

void Navigation::nachfragen(const char* url) {
    if (!url || !*url) return;
    fragen_.stellen(url);
    fragenMelden();
}

bool Navigation::frageBeantworten(std::int64_t id, bool oeffnen) {
    auto adresse = fragen_.nehmen(id);
    if (!adresse) return false;
    if (oeffnen) aussenOeffnen(adresse->c_str());
    fragenMelden();
    return true;
}

void Navigation::fragenVerwerfen() {
    if (fragen_.leer()) return;
    fragen_.leeren();
    fragenMelden();
}

void Navigation::fragenMelden() {
    app_.schale().frageSetzen(!fragen_.leer());
    app_.bruecke().ereignis("aussenFragen", aussenFragen());
}

void Navigation::verbinden(WebKitWebView* oberflaeche, WebKitWebView* rured) {
    oberflaeche_ = oberflaeche;
    rured_ = rured;
    for (auto* ansicht : {oberflaeche, rured}) {
        g_signal_connect(
            ansicht, "decide-policy",
            G_CALLBACK(+[](WebKitWebView* a, WebKitPolicyDecision* e, WebKitPolicyDecisionType t,
                           gpointer d) -> gboolean { return selbst(d)->richtlinie(a, e, t); }),
            this);
        g_signal_connect(
            ansicht, "create",
            G_CALLBACK(+[](WebKitWebView* a, WebKitNavigationAction* n, gpointer d) -> GtkWidget* {
                // Never a new view: the request goes to the
                // cloud view or out of the program.
                selbst(d)->neuesFenster(a, n);
                return nullptr;
            }),
            this);
        g_signal_connect(ansicht, "web-process-terminated",
                         G_CALLBACK(+[](WebKitWebView* a, WebKitWebProcessTerminationReason g,
                                        gpointer d) { selbst(d)->prozessBeendet(a, g); }),
                         this);
        g_signal_connect(
            ansicht, "script-dialog",
            G_CALLBACK(+[](WebKitWebView*, WebKitScriptDialog* s, gpointer d) -> gboolean {
                return selbst(d)->skriptDialog(s);
            }),
            this);
        g_signal_connect(
            ansicht, "run-file-chooser",
            G_CALLBACK(+[](WebKitWebView*, WebKitFileChooserRequest* r, gpointer d) -> gboolean {
                return selbst(d)->dateiWahl(r);
            }),
            this);
    }
    g_signal_connect(oberflaeche, "load-changed",
                     G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent e, gpointer d) {
                         selbst(d)->oberflaecheLadeStand(e);
                     }),
                     this);
    g_signal_connect(
        oberflaeche, "load-failed",
        G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent, char*, GError*, gpointer d) -> gboolean {
            selbst(d)->oberflaecheUhr_.anhalten();
            return FALSE;
        }),
        this);
    // Failures and certificates count only in the cloud view.
    g_signal_connect(
        rured, "load-changed",
        G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent e, gpointer d) { selbst(d)->ladeStand(e); }),
        this);
    g_signal_connect(
        rured, "load-failed",
        G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent, char* uri, GError* f,
                       gpointer d) -> gboolean { return selbst(d)->ladeFehler(uri, f); }),
        this);
    g_signal_connect(rured, "load-failed-with-tls-errors",
                     G_CALLBACK(+[](WebKitWebView*, char* uri, GTlsCertificate* z,
                                    GTlsCertificateFlags f, gpointer d) -> gboolean {
                         return selbst(d)->zertifikatAbgelehnt(uri, z, f);
                     }),
                     this);
}

bool Navigation::urteilAusfuehren(WebKitPolicyDecision* entscheidung, int urteil, const char* url) {
    switch (static_cast<Navigationsurteil>(urteil)) {
    case Navigationsurteil::Erlauben:
        return false; // WebKit's own handling: load it
    case Navigationsurteil::Extern:
        aussenOeffnen(url);
        break;
    case Navigationsurteil::Nachfragen:
        nachfragen(url);
        break;
    default:
        break;
    }
    webkit_policy_decision_ignore(entscheidung);
    return true;
}

bool Navigation::richtlinie(WebKitWebView* ansicht, WebKitPolicyDecision* entscheidung,
                            WebKitPolicyDecisionType typ) {
    const std::string adresse = app_.einstellungen().text(schluessel::adresse);
    Navigationsfrage frage;
    frage.ansicht = ansicht == rured_ ? Ansicht::Rured : Ansicht::Oberflaeche;
    frage.adresse = adresse;

    if (typ == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
        auto* aktion = webkit_navigation_policy_decision_get_navigation_action(
            WEBKIT_NAVIGATION_POLICY_DECISION(entscheidung));
        const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(aktion));
        const std::string schema = schemaVon(uri);
        frage.url = uri ? uri : "";
        frage.schema = schema;
        // WebKitGTK asks for every frame alike and does not say which one
        // this is; the response below does, for the main frame.
        frage.rahmen = Rahmen::Unbekannt;
        frage.art = art(webkit_navigation_action_get_navigation_type(aktion));
        frage.nutzerGeste = webkit_navigation_action_is_user_gesture(aktion);
        const auto urteil = navigationEntscheiden(frage);
        if (urteil == Navigationsurteil::Erlauben && frage.ansicht == Ansicht::Rured &&
            frage.nutzerGeste && !gleicheRuredAdresse(frage.url, adresse)) {
            mitGeste_.emplace_back(frage.url);
            // Only the last few can still be waiting for their response.
            if (mitGeste_.size() > 8) mitGeste_.pop_front();
        }
        return urteilAusfuehren(entscheidung, static_cast<int>(urteil), uri);
    }
    if (typ == WEBKIT_POLICY_DECISION_TYPE_RESPONSE && ansicht == rured_) {
        auto* antwort = WEBKIT_RESPONSE_POLICY_DECISION(entscheidung);
        if (!webkit_response_policy_decision_is_main_frame_main_resource(antwort)) return false;
        // A navigation of the main frame that was let through because its
        // frame was unknown, or that was redirected: now it is known to
        // replace the cloud page, and a foreign one must not.
        const char* uri =
            webkit_uri_response_get_uri(webkit_response_policy_decision_get_response(antwort));
        const std::string schema = schemaVon(uri);
        frage.url = uri ? uri : "";
        frage.schema = schema;
        frage.rahmen = Rahmen::Haupt;
        if (auto gemerkt = std::find(mitGeste_.begin(), mitGeste_.end(), frage.url);
            gemerkt != mitGeste_.end()) {
            frage.nutzerGeste = true;
            mitGeste_.erase(gemerkt);
        }
        return urteilAusfuehren(entscheidung, static_cast<int>(navigationEntscheiden(frage)), uri);
    }
    // New-window actions go on to "create", which decides.
    return false;
}

void Navigation::neuesFenster(WebKitWebView* ansicht, WebKitNavigationAction* aktion) {
    WebKitURIRequest* anfrage = webkit_navigation_action_get_request(aktion);
    const char* uri = webkit_uri_request_get_uri(anfrage);
    const std::string schema = schemaVon(uri);
    const std::string adresse = app_.einstellungen().text(schluessel::adresse);
    Navigationsfrage frage;
    frage.ansicht = ansicht == rured_ ? Ansicht::Rured : Ansicht::Oberflaeche;
    frage.url = uri ? uri : "";
    frage.schema = schema;
    frage.adresse = adresse;
    frage.neuesFenster = true;
    frage.nutzerGeste = webkit_navigation_action_is_user_gesture(aktion);
    switch (navigationEntscheiden(frage)) {
    case Navigationsurteil::InRuredLaden:
        webkit_web_view_load_request(rured_, anfrage);
        break;
    case Navigationsurteil::Extern:
        aussenOeffnen(uri);
        break;
    case Navigationsurteil::Nachfragen:
        nachfragen(uri);
        break;
    default:
        break;
    }
}

namespace {
Json geladenEreignis(const std::string& titel, const std::string& url) {
    return {{"titel", titel}, {"url", url}};
}
} // namespace

void Navigation::ladeStand(WebKitLoadEvent ereignis) {
    if (verworfen_) {
        // The end of the rejected load and the empty page that replaced it
        // are not the cloud's; the next load of anything else is again.
        const char* jetzt = webkit_web_view_get_uri(rured_);
        const bool leer = jetzt && std::string_view(jetzt) == "about:blank";
        if (ereignis != WEBKIT_LOAD_STARTED || leer) return;
        verworfen_ = false;
    }
    if (ereignis == WEBKIT_LOAD_STARTED) {
        gescheitert_ = false;
        angehalten_ = false;
        zertifikatFehler_ = GTlsCertificateFlags(0);
        ruredUhr_.stellen(ladeGrenze_, [this] {
            zeitUeberschritten();
            return false;
        });
        return;
    }
    if (ereignis != WEBKIT_LOAD_REDIRECTED) ruredUhr_.anhalten();
    if (ereignis == WEBKIT_LOAD_COMMITTED) {
        // Another document replaces the page that asked; a navigation that
        // only led to a question never gets this far.
        fragenVerwerfen();
        zertifikatNachpruefen();
        return;
    }
    if (ereignis != WEBKIT_LOAD_FINISHED || gescheitert_) return;
    nochmalVersuche_ = 0;
    app_.rureds().ladungGelungen();
    app_.schale().zustandMelden();

    const char* uri = webkit_web_view_get_uri(rured_);
    const char* titel = webkit_web_view_get_title(rured_);
    if (titel && *titel) {
        app_.bruecke().ereignis("ruredGeladen", geladenEreignis(titel, uri ? uri : ""));
        return;
    }
    // WebKitGTK often delivers the title only after "finished"; the page
    // knows it already. Asked in our own script world, where the page's
    // scripts cannot redefine document.title.
    struct Frage {
        Navigation* selbst;
        std::string url;
    };
    webkit_web_view_evaluate_javascript(
        rured_, "document.title", -1, ruredWelt, nullptr, abbruch_,
        [](GObject* quelle, GAsyncResult* r, gpointer d) {
            std::unique_ptr<Frage> frage(static_cast<Frage*>(d));
            GFehler fehler;
            GRef<JSCValue> wert = adoptieren(webkit_web_view_evaluate_javascript_finish(
                WEBKIT_WEB_VIEW(quelle), r, fehler.aus()));
            // Cancelled: the navigation, and maybe the application, is gone.
            if (fehler.ist(G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
            std::string titel;
            if (wert && jsc_value_is_string(wert)) titel = gText(jsc_value_to_string(wert)).get();
            frage->selbst->app_.bruecke().ereignis("ruredGeladen",
                                                   geladenEreignis(titel, frage->url));
        },
        new Frage{this, uri ? uri : ""});
}

void Navigation::oberflaecheLadeStand(WebKitLoadEvent ereignis) {
    if (ereignis == WEBKIT_LOAD_STARTED) {
        oberflaecheUhr_.stellen(ladeGrenze_, [this] {
            // Only our own files load here; there is no one in the window
            // to tell, and stopping at least ends the wait.
            g_warning("the local interface did not load within %lld ms; stopped",
                      static_cast<long long>(ladeGrenze_.count()));
            webkit_web_view_stop_loading(oberflaeche_);
            return false;
        });
    } else if (ereignis != WEBKIT_LOAD_REDIRECTED) {
        oberflaecheUhr_.anhalten();
    }
}

void Navigation::zeitUeberschritten() {
    gescheitert_ = true;
    angehalten_ = true;
    webkit_web_view_stop_loading(rured_);
    const int code = urlFehler::zeitUeberschritten;
    fehlerMelden(netzFehlerText(code, app_.englisch()), code);
}

void Navigation::prozessBeendet(WebKitWebView* ansicht, WebKitWebProcessTerminationReason grund) {
    const bool rured = ansicht == rured_;
    if ((rured ? ruredNeustarts_ : oberflaecheNeustarts_)
            .nochmal(std::chrono::steady_clock::now())) {
        webkit_web_view_reload(ansicht);
        return;
    }
    // A page that keeps taking its process down stays stopped until the
    // user reloads it.
    if (!rured) {
        g_warning("the local interface's web process ended again and again (%d); not reloaded",
                  static_cast<int>(grund));
        return;
    }
    ruredUhr_.anhalten();
    gescheitert_ = true;
    angehalten_ = true;
    const bool e = app_.englisch();
    fehlerMelden(grund == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT
                     ? uebersetzt(e,
                                  "Die Seite hat wiederholt zu viel Speicher gebraucht und wurde "
                                  "angehalten. Laden Sie sie neu, um es noch einmal zu versuchen.",
                                  "The page repeatedly used too much memory and was stopped. "
                                  "Reload it to try again.")
                     : uebersetzt(e,
                                  "Die Seite ist wiederholt abgestürzt und wurde angehalten. "
                                  "Laden Sie sie neu, um es noch einmal zu versuchen.",
                                  "The page crashed repeatedly and was stopped. Reload it to try "
                                  "again."),
                 webInhaltBeendet);
}

void Navigation::fehlerMelden(const std::string& text, int code) {
    app_.rureds().ladungGescheitert(text);
    app_.bruecke().ereignis("ruredFehler", Json{{"text", text}, {"code", code}});
}

bool Navigation::ladeFehler(const char* uri, GError* fehler) {
    ruredUhr_.anhalten();
    // Stopped on purpose (a rejected page, a time-out): reported already.
    if (verworfen_ || angehalten_) return true;
    gescheitert_ = true;
    // A load replaced by a newer one fails as WebKit's "cancelled". GIO's
    // comes when WebKit's network layer drops a load by itself, as it may
    // when the load follows right on a rejected certificate: nothing newer
    // is under way then, so it is tried again, a few times at most.
    if (g_error_matches(fehler, G_IO_ERROR, G_IO_ERROR_CANCELLED) && nochmalVersuche_ < 3 && uri) {
        ++nochmalVersuche_;
        nochmalLaden(uri);
        return true;
    }
    auto gelesen = ladefehlerLesen(fehler, zertifikatFehler_, app_.englisch());
    // Whatever it was, no error page of WebKit's: the interface tells the
    // user, and the view keeps what it showed.
    if (!gelesen) return true;
    // A pinned endpoint that now shows another certificate says so.
    if (auto e = endpunktVon(uri); zertifikatFehler_ && e)
        gelesen->text =
            app_.netz().zertifikatFehlerText(e->host, e->port, gelesen->code, app_.englisch());
    nochmalVersuche_ = 0;
    fehlerMelden(gelesen->text, gelesen->code);
    return true;
}

void Navigation::nochmalLaden(const std::string& uri) {
    // From the main loop, once the failed load has wound down, and only if
    // no other navigation has begun in the meantime.
    struct Nochmal {
        GRef<WebKitWebView> ansicht;
        std::string uri;
    };
    g_idle_add_full(
        G_PRIORITY_DEFAULT_IDLE,
        [](gpointer d) -> gboolean {
            auto* n = static_cast<Nochmal*>(d);
            if (!webkit_web_view_is_loading(n->ansicht))
                webkit_web_view_load_uri(n->ansicht, n->uri.c_str());
            return G_SOURCE_REMOVE;
        },
        new Nochmal{referenzieren(rured_), uri},
        [](gpointer d) { delete static_cast<Nochmal*>(d); });
}

// WebKit keeps a certificate exception per host, not per port: once one
// endpoint's pin let a certificate in, the same certificate on another port
// of that host loads without asking. So every page that came in on a
// certificate the system rejects is held against the pin of exactly its own
// endpoint when it commits.
void Navigation::zertifikatNachpruefen() {
    GTlsCertificate* zertifikat = nullptr;
    GTlsCertificateFlags fehler{};
    if (!webkit_web_view_get_tls_info(rured_, &zertifikat, &fehler) || !zertifikat || !fehler)
        return;
    const auto e = endpunktVon(webkit_web_view_get_uri(rured_));
    if (e && app_.netz().entscheiden(e->host, e->port, zertifikat, false)) return;
    const int code = urlFehler::zertifikatUngueltig;
    const std::string text =
        e ? app_.netz().zertifikatFehlerText(e->host, e->port, code, app_.englisch())
          : netzFehlerText(code, app_.englisch());
    // Nothing of the page may stay or run: it is replaced by an empty one.
    gescheitert_ = true;
    verworfen_ = true;
    webkit_web_view_stop_loading(rured_);
    webkit_web_view_load_html(rured_, "", nullptr);
    app_.schale().zustandMelden();
    fehlerMelden(text, code);
}

bool Navigation::zertifikatAbgelehnt(const char* uri, GTlsCertificate* zertifikat,
                                     GTlsCertificateFlags fehler) {
    zertifikatFehler_ = fehler;
    const auto e = endpunktVon(uri);
    if (!e) return false;
    const std::string& host = e->host;
    const int port = e->port;
    // The same decision as for our own requests: the system said no, so
    // only the fingerprint pinned for exactly this host and port lets it in.
    // It is recorded as seen either way.
    if (!app_.netz().entscheiden(host, port, zertifikat, false)) return false;
    // WebKit remembers the exception per host and certificate: if this very
    // one is rejected again, something else is wrong, and reloading would
    // only go round in circles.
    const std::string eintrag =
        std::string(host) + " " + Netz::fingerabdruck(zertifikat).value_or("");
    if (!zugelassen_.insert(eintrag).second) return false;
    webkit_web_context_allow_tls_certificate_for_host(webkit_web_view_get_context(rured_),
                                                      zertifikat, host.c_str());
    // The failed attempt still ends with "finished"; the page comes with
    // the next load.
    gescheitert_ = true;
    nochmalLaden(uri);
    return true;
}

bool Navigation::skriptDialog(WebKitScriptDialog* dialog) {
    const auto typ = webkit_script_dialog_get_dialog_type(dialog);
    // Prompts and the question before leaving a page keep WebKit's own
    // dialogs.
    if (typ != WEBKIT_SCRIPT_DIALOG_ALERT && typ != WEBKIT_SCRIPT_DIALOG_CONFIRM) return false;
    const bool bestaetigen = typ == WEBKIT_SCRIPT_DIALOG_CONFIRM;
    std::string titel(programmName);
    if (!bestaetigen)
        if (auto name = app_.einstellungen().text(schluessel::ruredName); !name.empty())
            titel = name;

    // The page's text is shown as plain text, never as markup.
    GtkWidget* fenster =
        gtk_message_dialog_new(elternFenster(app_), GTK_DIALOG_MODAL,
                               bestaetigen ? GTK_MESSAGE_QUESTION : GTK_MESSAGE_INFO,
                               GTK_BUTTONS_NONE, "%s", titel.c_str());
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(fenster), "%s",
                                             webkit_script_dialog_get_message(dialog));
    gtk_window_set_title(GTK_WINDOW(fenster), std::string(programmName).c_str());
    if (bestaetigen)
        gtk_dialog_add_button(GTK_DIALOG(fenster),
                              uebersetzt(app_.englisch(), "Abbrechen", "Cancel"),
                              GTK_RESPONSE_CANCEL);
    gtk_dialog_add_button(GTK_DIALOG(fenster), "OK", GTK_RESPONSE_OK);
    gtk_dialog_set_default_response(GTK_DIALOG(fenster), GTK_RESPONSE_OK);
    // Answered later, from the dialog's response: the main loop runs on
    // meanwhile.
    antwortAbwarten(fenster, new OffenerSkriptDialog{webkit_script_dialog_ref(dialog)});
    return true;
}

bool Navigation::dateiWahl(WebKitFileChooserRequest* anfrage) {
    const bool englisch = app_.englisch();
    GtkWidget* waehler = gtk_file_chooser_dialog_new(
        std::string(programmName).c_str(), elternFenster(app_), GTK_FILE_CHOOSER_ACTION_OPEN,
        uebersetzt(englisch, "Abbrechen", "Cancel"), GTK_RESPONSE_CANCEL,
        uebersetzt(englisch, "Öffnen", "Open"), GTK_RESPONSE_ACCEPT, nullptr);
    auto* wahl = GTK_FILE_CHOOSER(waehler);
    gtk_file_chooser_set_select_multiple(wahl,
                                         webkit_file_chooser_request_get_select_multiple(anfrage));
    // The page's "accept" list. The request keeps its reference; the
    // chooser sinks one of its own.
    if (GtkFileFilter* filter = webkit_file_chooser_request_get_mime_types_filter(anfrage)) {
        gtk_file_chooser_add_filter(wahl, filter);
        gtk_file_chooser_set_filter(wahl, filter);
    }
    antwortAbwarten(waehler, new OffeneDateiWahl{referenzieren(anfrage)});
    return true;
}

} // namespace kiv
