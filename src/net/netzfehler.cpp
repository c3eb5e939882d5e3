/*
 * Turns a URL-loading error code into a short failure text for the user, in German or English.
 * Every code listed in net/netzfehler.h has its own pair of texts. Any other code gets a general
 * failure text.
 */
#include "net/netzfehler.h"

namespace kiv {

// The table is searched in order for the first matching code, so each code should appear in it
// only once. The language is picked per call, so the same code can be shown in either language.
std::string netzFehlerText(int code, bool englisch) {
    struct Text {
        int code;
        const char* deutsch;
        const char* english;
    };
    // Built at compile time and static, so each call only scans the table and builds nothing. Each
    // entry holds the code with both of its texts, so a new code needs just one row here.
    static constexpr Text texte[] = {
        {urlFehler::abgebrochen, "Abgebrochen.", "Cancelled."},
        {urlFehler::ungueltigeAdresse, "Ungültige Adresse.", "Invalid address."},
        {urlFehler::zeitUeberschritten, "Zeitüberschreitung bei der Anfrage.",
         "The request timed out."},
        {urlFehler::nichtUnterstuetzt, "Diese Adresse wird nicht unterstützt.",
         "This address is not supported."},
        {urlFehler::hostNichtGefunden, "Es wurde kein Server mit diesem Namen gefunden.",
         "A server with this name could not be found."},
        {urlFehler::keineVerbindung, "Keine Verbindung zum Server möglich.",
         "Could not connect to the server."},
        {urlFehler::verbindungVerloren, "Die Netzwerkverbindung wurde unterbrochen.",
         "The network connection was lost."},
        {urlFehler::namensaufloesung, "Die Namensauflösung ist fehlgeschlagen.",
         "The name lookup failed."},
        {urlFehler::keinNetz, "Keine Verbindung zum Netz.", "No network connection."},
        {urlFehler::schlechteAntwort, "Ungültige Antwort des Servers.",
         "The server sent an invalid response."},
        {urlFehler::zuGross, "Die Antwort des Servers ist zu groß.",
         "The server's response is too large."},
        {urlFehler::sicherheit, "Es konnte keine sichere Verbindung hergestellt werden.",
         "A secure connection could not be made."},
        {urlFehler::zertifikatAbgelaufen, "Das Zertifikat des Servers ist abgelaufen.",
         "The server's certificate has expired."},
        {urlFehler::zertifikatUngueltig, "Das Zertifikat des Servers ist nicht vertrauenswürdig.",
         "The server's certificate is not trusted."},
        {urlFehler::unbekannteWurzel,
         "Das Zertifikat des Servers stammt von einer unbekannten Stelle.",
         "The server's certificate was issued by an unknown authority."},
        {urlFehler::nochNichtGueltig, "Das Zertifikat des Servers ist noch nicht gültig.",
         "The server's certificate is not yet valid."},
        {urlFehler::clientZertifikat, "Der Server verlangt ein Client-Zertifikat.",
         "The server requires a client certificate."},
    };
    for (const auto& t : texte)
        if (t.code == code) return englisch ? t.english : t.deutsch;
    // Any code not in the table lands here, for example 0 or a positive number. The caller still
    // gets a readable sentence rather than an empty string.
    return englisch ? "The request failed." : "Die Anfrage ist fehlgeschlagen.";
}

} // namespace kiv
