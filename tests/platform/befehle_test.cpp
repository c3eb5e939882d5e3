// Every command of the local interface, sent through the real bridge of a
// whole application, answers in the form its callers rely on.
#include "app_hilfe.h"

#include <functional>

namespace kiv::test {
namespace {

using Pruefung = std::function<bool(const Json& d)>;

// Check for commands whose answer carries no data: it passes only when the answer's "d" is JSON
// null.
bool nichts(const Json& d) {
    return d.is_null();
}
// Passes only an object with exactly two keys, "clouds" as an array and "aktiv" as a string, so
// any extra key in the answer fails the size check first.
bool listenAntwort(const Json& d) {
    return d.is_object() && d.size() == 2 && d["clouds"].is_array() && d["aktiv"].is_string();
}
// The longer list form that "rured.wechseln" must give even for an id that does not exist: the two
// keys of listenAntwort plus "adresse" and "angemeldet", both strings, and nothing else.
bool volleListenAntwort(const Json& d) {
    return d.is_object() && d.size() == 4 && d["clouds"].is_array() && d["aktiv"].is_string() &&
           d["adresse"].is_string() && d["angemeldet"].is_string();
}

// One row of the table: the command name, its payload as JSON text that is parsed just before
// sending, whether "ok" is expected to be true, and the check run on the part of the answer that
// the expected outcome selects.
struct Fall {
    const char* befehl;
    const char* daten;
    bool ok;
    Pruefung pruefen; // for "ok": the result; otherwise: {"fehler": text}
};

// Closes file choosers the way a user who changes their mind does.
void waehlerAbbrechen() {
    GList* fenster = gtk_window_list_toplevels();
    // Only visible file chooser dialogs get a CANCEL response, so other windows are left alone and
    // calling this with no chooser open does nothing.
    for (GList* f = fenster; f; f = f->next)
        if (GTK_IS_FILE_CHOOSER_DIALOG(f->data) && gtk_widget_get_visible(GTK_WIDGET(f->data)))
            gtk_dialog_response(GTK_DIALOG(f->data), GTK_RESPONSE_CANCEL);
    // The list from gtk_window_list_toplevels belongs to the caller but the windows in it do not,
    // so only the list itself is freed.
    g_list_free(fenster);
}

// Adds nothing to AppAnsicht; it only gives this suite its own name.
class Befehle : public AppAnsicht {};

// All rows run in the listed order against one application, so later rows meet whatever state
// earlier rows left, such as the stored settings and the connected cloud.
TEST_F(Befehle, JederBefehlAntwortetWieVereinbart) {
    // Read once before the table is built, because some expected error texts differ by language.
    const bool englisch = app->englisch();
    // Builds a check that "fehler" equals exactly the given text; the text is captured by value,
    // so each returned check keeps its own copy after this factory returns.
    auto fehlerText = [](std::string erwartet) {
        return [erwartet](const Json& f) { return f == Json(erwartet); };
    };
    // Accepts any non-empty string, for errors whose wording is not fixed by this code.
    auto nichtLeer = [](const Json& f) { return f.is_string() && !f.get<std::string>().empty(); };
    const std::vector<Fall> faelle = {
        {"start", "{}", true,
         [](const Json& d) {
             // The start answer must have exactly 14 top-level keys, three entries under
             // "autostart", a keychain reported as "bereit" and an empty list of outside
             // questions.
             return d.is_object() && d.size() == 14 && d["autostart"].size() == 3 &&
                    d["schluesselbund"] == "bereit" && d["aussenFragen"] == Json::array();
         }},
        {"einstellungen.setzen", R"({"eigen": 1, "adresse": "https://x.example"})", true, nichts},
        {"adresse.pruefen", R"({"adresse": ""})", true,
         [](const Json& d) { return d.is_object(); }},
        {"zertifikat.vertrauen", R"({"host": "H.example", "port": "443", "fingerabdruck": "AA"})",
         false, fehlerText("?")},
        {"zertifikat.vertrauen", R"({"host": "H.example", "port": 443, "fingerabdruck": "AA"})",
         true, nichts},
        {"rured.verbinden", "{}", false, fehlerText("?")},
        {"rured.verbinden", R"({"basis": "http://127.0.0.1:9", "name": "Eins"})", true,
         listenAntwort},
        {"rured.umbenennen", R"({"id": "gibtsnicht", "name": "Neu"})", false,
         fehlerText(englisch ? "This cloud no longer exists." : "Diese Rured gibt es nicht mehr.")},
        {"rured.umbenennen", R"({"name": "  \n "})", false,
         fehlerText(englisch ? "Please enter a name." : "Bitte einen Namen eingeben.")},
        {"rured.wechseln", R"({"id": "gibtsnicht"})", true, volleListenAntwort},
        {"rured.neuLaden", "{}", true, nichts},
        {"rured.startseite", "{}", true, nichts},
        {"rured.zurueck", "{}", true, nichts},
        {"rured.abmelden", "{}", true, nichts},
        {"ueberlagern", R"({"an": true})", true, nichts},
        {"ueberlagern", "{}", true, nichts},
        {"ansicht", R"({"rured": true})", true, nichts},
        {"ansicht", R"({"rured": "ja"})", true, nichts},
        {"fenster.ziehen", "{}", true, nichts},
        {"fenster.max", "{}", true, nichts},
        {"fenster.vollbild", "{}", true, nichts},
        {"fenster.normal", "{}", true, nichts},
        {"fenster.min", "{}", true, nichts},
        {"fenster.zu", "{}", true, nichts},
        {"autostart", R"({"an": false})", true,
         [](const Json& d) {
             // Compared as a whole: after switching autostart off, the answer is exactly these
             // three keys and values.
             return d == Json::parse(R"({"moeglich": true, "an": false, "freigabe": false})");
         }},
        {"backup.ziel", "{}", true, nichts},
        {"backup.holen", "{}", true, nichts},
        {"backup.zeigen", "{}", true, nichts},
        // No notification server runs on this bus.
        {"mitteilungen.test", "{}", false, nichtLeer},
        {"extern", R"({"url": "file:///etc/passwd"})", true, nichts},
        {"extern", "{}", true, nichts},
        // Only an id is an answer; one without a question behind it opens
        // nothing.
        {"aussenFrage.oeffnen", R"({"id": 7})", true, nichts},
        {"aussenFrage.oeffnen", R"({"adresse": "https://example.org/"})", false, fehlerText("?")},
        {"aussenFrage.ignorieren", R"({"id": 7})", true, nichts},
        {"aussenFrage.ignorieren", R"({"id": "7"})", false, fehlerText("?")},
        {"ordner.zeigen", "{}", true, nichts},
        {"kopieren", R"({"text": "alt"})", true, nichts},
        {"kopieren", "{}", true, nichts},
        {"rured.trennen", "{}", true, listenAntwort},
        {"Start", "{}", false, fehlerText("unbekannt: Start")},
        {"gibtsnicht", "{}", false, fehlerText("unbekannt: gibtsnicht")},
        {"beenden", "{}", true, nichts},
    };
    // Answers the chooser of "backup.ziel" while the test waits for it.
    guint abbrechen = g_timeout_add(
        100,
        +[](gpointer) -> gboolean {
            // Runs every 100 ms on the main loop, so a chooser opened by a command is cancelled
            // and that command can answer instead of waiting for a user.
            waehlerAbbrechen();
            // Keeps the timer alive for the whole table; only g_source_remove after the loop stops
            // it.
            return G_SOURCE_CONTINUE;
        },
        nullptr);
    for (const auto& fall : faelle) {
        // The reply is taken as a parsed JSON object; the row's payload text must itself be valid
        // JSON, or Json::parse throws before anything is sent.
        Json antwort = befehl(fall.befehl, Json::parse(fall.daten));
        // Stops the test at the first row without an object reply, since its "ok", "d" and
        // "fehler" could not be read.
        ASSERT_TRUE(antwort.is_object()) << fall.befehl << ": no answer";
        EXPECT_EQ(antwort["ok"], fall.ok) << fall.befehl << " " << fall.daten << ": " << antwort;
        // Chosen by the expected outcome, not the actual one: a row expecting failure that gets a
        // success runs its check on a "fehler" that is absent, which then reads as null.
        const Json& inhalt = fall.ok ? antwort["d"] : antwort["fehler"];
        EXPECT_TRUE(fall.pruefen(inhalt)) << fall.befehl << " " << fall.daten << ": " << antwort;
    }
    // Removes the canceller so it does not keep firing after the test.
    g_source_remove(abbrechen);

    // Copying without a text leaves an empty text, not the old one.
    GEigen<char> ablage(gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD)));
    // EXPECT_STREQ treats a null pointer and an empty string as different, so a clipboard holding
    // no text at all also fails here.
    EXPECT_STREQ(ablage.get(), "");
}

} // namespace
} // namespace kiv::test
