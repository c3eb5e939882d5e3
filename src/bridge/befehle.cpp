/*
 * Carries out the local interface's commands. aufruf matches the command name exactly and hands
 * the request's data to one private handler, which works through App's services: settings, clouds,
 * background backups, shell, navigation and network pins. Handlers that need no waiting return at
 * once. The folder dialog, the notification check and the cloud commands are coroutines that
 * aufruf awaits, so the reply goes out only when they finish. A result becomes the reply's "d"
 * (most handlers answer null), a thrown Fehler becomes its failure text, and startDaten gathers
 * the state snapshot that "start" hands the interface.
 */
#include "bridge/befehle.h"

#include "app/app.h"
#include "app/einstellungen.h"
#include "app/konstanten.h"
#include "app/sprache.h"
#include "app/systemsprache.h"
#include "background/hintergrund.h"
#include "background/meldungen_kern.h"
#include "base/fehler.h"
#include "bridge/befehle_kern.h"
#include "bridge/bruecke.h"
#include "bridge/startdaten.h"
#include "clouds/navigation.h"
#include "net/vertrauen.h"
#include "shell/aussen.h"
#include "shell/kiv_fenster.h"
#include "shell/mitteilungen.h"
#include "shell/schale.h"

namespace kiv {

// Names are tested in turn and the first match returns; a handler's failure leaves this task
// unchanged, and only an unknown name is turned into a failure here.
Aufgabe<std::optional<Json>> Befehle::aufruf(std::string befehl, Json daten) {
    // Compared exactly: a command that differs only in letter case is unknown.
    if (befehl == "start") co_return start();
    if (befehl == "einstellungen.setzen") co_return einstellungenSetzen(daten);
    // An absent or non-text "adresse" is checked as empty text rather than refused.
    if (befehl == "adresse.pruefen")
        co_return co_await app_.pruefer().pruefen(alsText(daten, "adresse").value_or(""));
    if (befehl == "zertifikat.vertrauen") co_return zertifikatVertrauen(daten);
    if (befehl == "rured.verbinden") co_return co_await ruredVerbinden(std::move(daten));
    if (befehl == "rured.trennen") co_return co_await ruredTrennen(std::move(daten));
    if (befehl == "rured.wechseln") co_return co_await ruredWechseln(std::move(daten));
    if (befehl == "rured.umbenennen") co_return co_await ruredUmbenennen(std::move(daten));
    if (befehl == "rured.abmelden") co_return co_await ruredAbmelden();
    if (befehl == "rured.neuLaden") co_return ruredNeuLaden();
    // Without a start address or without the cloud view nothing loads; the reply is null either
    // way.
    if (befehl == "rured.startseite") {
        if (auto start = app_.rureds().startURL(); start && app_.rured())
            webkit_web_view_load_uri(app_.rured(), start->c_str());
        co_return std::nullopt;
    }
    if (befehl == "mitteilungen.test") co_return co_await mitteilungenTesten();
    if (befehl == "backup.ziel") co_return co_await backupZielWaehlen();
    if (befehl == "backup.zeigen") co_return backupZeigen();
    if (befehl == "backup.holen") {
        // Answers at once; the run reports through the "backups" events.
        app_.hintergrund().backupsHolenStarten(true);
        co_return std::nullopt;
    }
    if (befehl == "ueberlagern") co_return ueberlagern(daten);
    // Going back only when the view has history keeps the command harmless on the first page.
    if (befehl == "rured.zurueck") {
        if (auto* rured = app_.rured(); rured && webkit_web_view_can_go_back(rured))
            webkit_web_view_go_back(rured);
        co_return std::nullopt;
    }
    if (befehl == "ansicht") co_return ansicht(daten);
    // Both tests use the same prefix, so a "fenster." command the shell does not handle falls past
    // every later name (none begins with it) to the "unbekannt" failure.
    if (befehl.starts_with("fenster.") && fensterBefehl(befehl)) co_return std::nullopt;
    if (befehl == "autostart") {
        // A missing "an" turns autostart off; the reply is the state read back afterwards, not the
        // value that was asked for.
        app_.autostartSetzen(alsBool(daten, "an").value_or(false));
        co_return app_.autostartZustand();
    }
    if (befehl == "extern") co_return extern_(daten);
    if (befehl == "aussenFrage.oeffnen") co_return aussenFrage(daten, true);
    if (befehl == "aussenFrage.ignorieren") co_return aussenFrage(daten, false);
    if (befehl == "ordner.zeigen") co_return ordnerZeigen();
    if (befehl == "kopieren") co_return kopieren(daten);
    if (befehl == "beenden") {
        app_.beenden();
        co_return std::nullopt;
    }
    // Not translated: it names a fault of the interface, not of the user.
    throw Fehler("unbekannt: " + befehl);
}

// Order matters: ready first, so events raised from here on reach the page; the last window state
// is forgotten before fensterZustandOberflaeche runs, so a report it makes is not dropped as
// unchanged.
std::optional<Json> Befehle::start() {
    app_.bruecke().bereitSetzen();
    app_.bruecke().fensterZustandVergessen();
    app_.fensterZustandOberflaeche();
    return startDaten();
}

// Read fresh on each call, it repeats the state the page may have missed while events were dropped
// before "start".
Json Befehle::startDaten() {
    StartWerte w;
    w.einstellungen = app_.einstellungen().werte();
    w.version = std::string(programmVersion);
    w.englischSystem = englischesSystem(systemSprache());
    w.angemeldet = app_.zugang().text("benutzer");
    w.aktiv = app_.einstellungen().text(std::string(schluessel::aktiveRured));
    w.ordner = app_.datenOrdner().string();
    w.ruredGeladen = app_.rureds().geladen();
    w.fehler = app_.rureds().letzterFehler();
    w.clouds = app_.rureds().cloudsOeffentlich();
    w.backupStatus = app_.hintergrund().backupStatus();
    w.autostart = app_.autostartZustand();
    w.menueleisteDa = app_.menueleisteDa();
    w.schluesselbund = app_.schluesselbundZustand();
    // Without a navigation object the questions keep StartWerte's default.
    if (auto* navigation = app_.navigation()) w.aussenFragen = navigation->aussenFragen();
    return startDatenBauen(w);
}

namespace {
// The desktop's own notification settings, where a known settings program
// is installed; otherwise nothing opens.
void mitteilungsEinstellungenOeffnen() {
    struct Programm {
        const char* name;
        const char* argument;
    };
    // The programs are tried in this order and only the first one found on PATH is started;
    // whether it actually starts is not checked.
    for (auto p : {Programm{"gnome-control-center", "notifications"},
                   Programm{"systemsettings", "kcm_notifications"},
                   Programm{"xfce4-notifyd-config", nullptr}}) {
        GEigen<char> pfad(g_find_program_in_path(p.name));
        if (!pfad) continue;
        // For the last entry the null argument ends argv right after the path.
        const char* argv[] = {pfad.get(), p.argument, nullptr};
        g_spawn_async(nullptr, const_cast<char**>(argv), nullptr, G_SPAWN_DEFAULT, nullptr, nullptr,
                      nullptr, nullptr);
        return;
    }
}
} // namespace

// The dialog's answer arrives through a Zusage that the "response" handler fulfils; the coroutine
// suspends on it and resumes with the response id.
Aufgabe<std::optional<Json>> Befehle::backupZielWaehlen() {
    const bool englisch = app_.englisch();
    GtkWindow* eltern = app_.fenster() ? app_.fenster()->gtk() : nullptr;
    GtkWidget* waehler = gtk_file_chooser_dialog_new(
        uebersetzt(englisch, "Backup-Ordner", "Backup folder"), eltern,
        GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, uebersetzt(englisch, "Abbrechen", "Cancel"),
        GTK_RESPONSE_CANCEL, uebersetzt(englisch, "Wählen", "Choose"), GTK_RESPONSE_ACCEPT,
        nullptr);
    gtk_window_set_modal(GTK_WINDOW(waehler), TRUE);
    gtk_file_chooser_set_create_folders(GTK_FILE_CHOOSER(waehler), TRUE);
    // An empty saved target leaves the chooser at its default folder.
    if (auto bisher = app_.einstellungen().text(schluessel::backupZiel); !bisher.empty())
        gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(waehler), bisher.c_str());

    Zusage<int> antwort;
    gulong verbindung = g_signal_connect(
        waehler, "response",
        G_CALLBACK(+[](GtkDialog*, int a, Zusage<int>* z) { z->erfuellen(a); }), &antwort);
    gtk_widget_show(waehler);
    // The dialog goes with this task, however it ends.
    struct Weg {
        GtkWidget* w;
        gulong v;
        ~Weg() {
            g_signal_handler_disconnect(w, v);
            gtk_widget_destroy(w);
        }
    } weg{waehler, verbindung};
    const int ergebnis = co_await antwort;
    // Cancel and closing the window both give a response other than ACCEPT, which answers null and
    // keeps the old target.
    if (ergebnis != GTK_RESPONSE_ACCEPT) co_return std::nullopt;
    GEigen<char> ordner(gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(waehler)));
    if (!ordner) co_return std::nullopt;
    // Saved at once; the reply is the chosen path as a JSON string.
    app_.einstellungen().setzen(schluessel::backupZiel, std::string(ordner.get()));
    app_.einstellungen().speichern();
    co_return Json(std::string(ordner.get()));
}

std::optional<Json> Befehle::backupZeigen() {
    auto ordner = app_.hintergrund().zielOrdner();
    std::error_code fehler;
    // The error_code overload keeps an unreadable path from throwing; no target or no folder
    // answers null without a message.
    if (!ordner || !std::filesystem::is_directory(*ordner, fehler)) return std::nullopt;
    GEigen<char> uri(g_filename_to_uri(ordner->c_str(), nullptr, nullptr));
    if (uri) aussenOeffnen(uri.get());
    return std::nullopt;
}

Aufgabe<std::optional<Json>> Befehle::mitteilungenTesten() {
    auto& mitteilungen = app_.mitteilungen();
    // Permission is asked first; once it is granted, a failure to show the test is swallowed and
    // the reply is null.
    if (co_await mitteilungen.erlauben()) {
        try {
            co_await mitteilungen.zeigen(testMitteilung(app_.englisch()));
        } catch (const std::exception&) {
        }
        co_return std::nullopt;
    }
    // Opened before the throw, so the settings are already on screen when the message reaches the
    // user.
    mitteilungsEinstellungenOeffnen();
    throw Fehler(uebersetzt(app_.englisch(),
                            "Mitteilungen sind für KIV Rured in den Systemeinstellungen aus.",
                            "Notifications are switched off for KIV Rured in System Settings."));
}

std::optional<Json> Befehle::ruredNeuLaden() {
    auto* rured = app_.rured();
    // After a failure the whole way is taken again: the failed page may be
    // the sign-in's, or the credentials may have changed meanwhile.
    if (app_.rureds().letzterFehler().empty() && rured && webkit_web_view_get_uri(rured) &&
        app_.rureds().geladen())
        webkit_web_view_reload(rured);
    else
        app_.rureds().ruredLaden();
    return std::nullopt;
}

std::optional<Json> Befehle::ueberlagern(const Json& daten) {
    // A missing flag counts as false.
    app_.schale().dropdownSetzen(alsBool(daten, "an").value_or(false));
    return std::nullopt;
}

std::optional<Json> Befehle::ansicht(const Json& daten) {
    // A missing "rured" flag passes false.
    app_.schale().ruredZeigen(alsBool(daten, "rured").value_or(false));
    return std::nullopt;
}

bool Befehle::fensterBefehl(const std::string& befehl) {
    constexpr std::string_view vorsatz = "fenster.";
    // For "fenster.X" the shell gets "X", and the answer is whether it knew that action; the
    // prefix test repeats aufruf's so the method holds on its own.
    return befehl.starts_with(vorsatz) &&
           app_.schale().fensterAktion(std::string_view(befehl).substr(vorsatz.size()));
}

std::optional<Json> Befehle::extern_(const Json& daten) {
    auto url = alsText(daten, "url");
    // A missing url is ignored silently, like every refused link: the reply is null in all cases.
    if (!url) return std::nullopt;
    // Only web and mail links leave the application; a file or program
    // link from the interface is never opened.
    if (!externErlaubt(*url)) return std::nullopt;
    // A link with an allowed scheme that GLib cannot parse is dropped; the parsed GUri serves only
    // as a check and is released at once.
    GUri* geprueft = g_uri_parse(url->c_str(), G_URI_FLAGS_NONE, nullptr);
    if (!geprueft) return std::nullopt;
    g_uri_unref(geprueft);
    aussenOeffnen(url->c_str());
    return std::nullopt;
}

std::optional<Json> Befehle::aussenFrage(const Json& daten, bool oeffnen) {
    auto id = alsGanzzahl(daten, "id");
    // Not translated: the interface sends these itself; a user never sees it.
    if (!id) throw Fehler("?");
    // Only the id comes back: the address that leaves is the one held since
    // the question. An id answered twice, or dropped with its page, finds
    // nothing; the interface hears the current questions anyway.
    if (auto* navigation = app_.navigation()) navigation->frageBeantworten(*id, oeffnen);
    return std::nullopt;
}

namespace {
void ordnerImDateimanager(const char* uri) {
    // There is no cancellable and no error out-parameter; any failure to reach the session bus
    // takes the plain-open path.
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!bus) {
        aussenOeffnen(uri);
        return;
    }
    const char* uris[] = {uri, nullptr};
    // The call is asynchronous, and ordnerZeigen frees its URI on return, so a g_strdup copy goes
    // along and the callback takes ownership of it.
    g_dbus_connection_call(
        bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
        "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr,
        G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
        +[](GObject* quelle, GAsyncResult* ergebnis, gpointer daten) {
            GEigen<char> uri(static_cast<char*>(daten));
            GFehler fehler;
            GVariant* antwort =
                g_dbus_connection_call_finish(G_DBUS_CONNECTION(quelle), ergebnis, fehler.aus());
            // Any error reply falls back to opening the folder itself.
            if (antwort)
                g_variant_unref(antwort);
            else
                aussenOeffnen(uri.get());
        },
        g_strdup(uri));
    g_object_unref(bus);
}
} // namespace

std::optional<Json> Befehle::ordnerZeigen() {
    // A data folder path that cannot become a file URI answers null and opens nothing.
    GEigen<char> uri(g_filename_to_uri(app_.datenOrdner().c_str(), nullptr, nullptr));
    if (!uri) return std::nullopt;
    // The file manager shows the folder selected in its parent; without one
    // on the bus the folder itself opens.
    ordnerImDateimanager(uri.get());
    return std::nullopt;
}

std::optional<Json> Befehle::kopieren(const Json& daten) {
    GtkClipboard* ablage = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    // Cleared first; a missing "text" leaves the clipboard holding empty text.
    gtk_clipboard_clear(ablage);
    const auto text = alsText(daten, "text").value_or("");
    gtk_clipboard_set_text(ablage, text.c_str(), static_cast<int>(text.size()));
    return std::nullopt;
}

std::optional<Json> Befehle::zertifikatVertrauen(const Json& daten) {
    auto host = alsText(daten, "host");
    auto port = alsGanzzahl(daten, "port");
    auto fingerabdruck = alsText(daten, "fingerabdruck");
    // Not translated: the interface sends these itself; a user never sees it.
    if (!host || !port || !fingerabdruck || fingerabdruck->empty()) throw Fehler("?");
    // A port outside the TCP range could never be a pin of a real endpoint.
    if (*port < 0 || *port > 65535) throw Fehler("?");
    // The range check above makes the narrowing to int lossless; port 0 still passes it.
    app_.netz().merken(endpunktSchluessel(*host, static_cast<int>(*port)), *fingerabdruck);
    return std::nullopt;
}

std::optional<Json> Befehle::einstellungenSetzen(const Json& daten) {
    auto& einstellungen = app_.einstellungen();
    // The language is read before the writes, so the menu is rebuilt only when it changes.
    const bool vorher = app_.englisch();
    // Values are written as sent; protected keys are skipped without a failure, so a mixed request
    // still stores the rest.
    for (const auto& [schluessel, wert] : daten.items())
        if (!schluessel::istGeschuetzt(schluessel)) einstellungen.setzen(schluessel, wert);
    einstellungen.speichern();

    // The effects read the request itself: a colour that is not text is not applied, and the menu
    // bar is refreshed whenever its key is present, whatever its value.
    if (auto farbe = alsText(daten, schluessel::hgFarbe)) app_.hintergrundFarbeSetzen(*farbe);
    if (daten.contains(schluessel::menueleiste)) app_.menueleisteAktualisieren();
    if (app_.englisch() != vorher) app_.menueBauen();
    // The tray menu speaks the same language and shows the same address.
    app_.statusMenueAktualisieren();
    return std::nullopt;
}

} // namespace kiv
