// The maker's server app: status, single-use sign-in links, backups and
// their downloads, collection reports, notifications.
#include "intern.h"

#include <cstdlib>

namespace kiv::teststand {

using namespace intern;

namespace {

// Prefix test through substr, which clips to the text's length, so a short text compares unequal
// instead of throwing.
bool beginntMit(std::string_view text, std::string_view anfang) {
    return text.substr(0, anfang.size()) == anfang;
}

// The size check comes first, so substr never starts before the beginning of the text.
bool endetMit(std::string_view text, std::string_view ende) {
    return text.size() >= ende.size() && text.substr(text.size() - ende.size()) == ende;
}

// Answers 405 unless the request uses `methode`.
bool methodeRichtig(const Ziel& z, const char* methode) {
    if (z.methode == methode) return true;
    antworten(z.m, 405, "text/plain", std::string("Nur ") + methode + "\n");
    return false;
}

// The decoded id of "/api/backups/<id><ende>". The id may hold "/" (clients
// leave it unencoded), so it is everything between the prefix and the end.
std::optional<std::string> backupId(const std::string& pfad, std::string_view ende) {
    // At least one character of id is required: "/api/backups/7/laden" gives "7",
    // "/api/backups/a/b/laden" gives "a/b", and "/api/backups//laden" is rejected by the length
    // check.
    constexpr std::string_view anfang = "/api/backups/";
    if (!beginntMit(pfad, anfang) || !endetMit(pfad, ende) ||
        pfad.size() <= anfang.size() + ende.size())
        return std::nullopt;
    std::string roh = pfad.substr(anfang.size(), pfad.size() - anfang.size() - ende.size());
    auto text = gText(g_uri_unescape_string(roh.c_str(), nullptr));
    // If unescaping yields null, the raw text is used as it stands.
    return text ? text.get() : roh;
}

// RFC 6266: a quoted filename for every client, and filename* (RFC 8187)
// for names beyond ASCII.
std::string inhaltsAngabe(const Backup& b) {
    // Quotes and backslashes in filename get a backslash, so a"b is sent as a\"b. filename* is
    // percent-encoded, leaving only the listed characters as they are.
    std::string wert = "attachment";
    if (b.dateiname) {
        std::string name;
        for (char c : *b.dateiname) {
            if (c == '"' || c == '\\') name += '\\';
            name += c;
        }
        wert += "; filename=\"" + name + "\"";
    }
    if (b.dateinameStern)
        wert += "; filename*=UTF-8''" +
                std::string(
                    gText(g_uri_escape_string(b.dateinameStern->c_str(), "!#$&+^`|", FALSE)).get());
    return wert;
}

} // namespace

// "/api/status" is the only path that needs no credentials. Every other /api path, even an unknown
// one, gets 401 before any routing, then 405 for a wrong method or 404 when unknown. Every path
// under /api returns true.
bool Teststand::Zustand::serverApp(const Ziel& z) {
    const std::string& r = z.rest;
    if (r != "/api" && !beginntMit(r, "/api/")) return false;
    if (r == "/api/status") {
        if (methodeRichtig(z, "GET")) serverAppStatus(z);
        return true;
    }
    auto login = berechtigt(z.m);
    if (!login) {
        json(z, 401, {{"fehler", "nicht angemeldet"}});
        return true;
    }
    if (r == "/api/sitzung/einmal") {
        if (methodeRichtig(z, "POST")) einmalAusstellen(z, *login);
    } else if (r == "/api/backups") {
        if (methodeRichtig(z, "GET")) backupsListen(z);
    } else if (r == "/api/benachrichtigungen") {
        if (methodeRichtig(z, "GET")) benachrichtigungenListen(z);
    } else if (auto id = backupId(r, "/laden")) {
        if (methodeRichtig(z, "GET")) backupLaden(z, *id);
    } else if (auto id = backupId(r, "/abgeholt")) {
        if (methodeRichtig(z, "POST")) backupAbgeholt(z, *id);
    } else {
        json(z, 404, {{"fehler", "unbekannt"}});
    }
    return true;
}

void Teststand::Zustand::serverAppStatus(const Ziel& z) {
    json(z, 200,
         {{"produkt", "kiv-cloud"},
          {"api", 1},
          {"name", optionen.name},
          {"version", "1.0.0"},
          {"instanz", optionen.instanz},
          {"eingerichtet", true}});
}

// The scheme name is compared without case. The decoded text is split at its first ':', so a
// password may itself contain ':'. Only pairs in ausgestellt are accepted.
std::optional<std::string> Teststand::Zustand::berechtigt(SoupServerMessage* m) const {
    const char* kopf =
        soup_message_headers_get_one(soup_server_message_get_request_headers(m), "Authorization");
    if (!kopf || g_ascii_strncasecmp(kopf, "Basic ", 6) != 0) return std::nullopt;
    gsize n = 0;
    auto* roh = g_base64_decode(kopf + 6, &n);
    std::string text(reinterpret_cast<const char*>(roh), n);
    g_free(roh);
    auto trenner = text.find(':');
    if (trenner == std::string::npos) return std::nullopt;
    std::string login = text.substr(0, trenner), passwort = text.substr(trenner + 1);
    for (const auto& z : ausgestellt)
        if (z.login == login && z.passwort == passwort) return login;
    return std::nullopt;
}

void Teststand::Zustand::backupsListen(const Ziel& z) {
    Json liste = Json::array();
    for (const auto& e : backups) {
        std::string summe = e.summe;
        // One digit changed: still well-formed, so only the comparison fails.
        if (optionen.stoerungen.falschePruefsumme) summe[0] = summe[0] == '0' ? '1' : '0';
        // The size is the content's real length, and zusatz is merged over the entry last, so it
        // can add fields, replace any of these or remove one with null.
        Json eintrag = {{"id", e.backup.id},
                        {"pruefsumme", "sha256:" + summe},
                        {"zeit", e.backup.zeit},
                        {"art", e.backup.art},
                        {"groesse", e.inhalt.laenge()}};
        eintrag.merge_patch(e.backup.zusatz);
        liste.push_back(std::move(eintrag));
    }
    json(z, 200, {{"liste", std::move(liste)}});
}

void Teststand::Zustand::backupLaden(const Ziel& z, const std::string& id) {
    const BackupEintrag* e = backup(id);
    // An unknown id gets a 404 JSON answer; otherwise the headers are set before streamen sends
    // the body with the live pause, stall and abort settings on the stand's context.
    if (!e) return json(z, 404, {{"fehler", "kein Backup " + id}});
    soup_server_message_set_status(z.m, 200, nullptr);
    auto* kopf = soup_server_message_get_response_headers(z.m);
    soup_message_headers_replace(kopf, "Content-Type", "application/octet-stream");
    if (e->backup.dateiname || e->backup.dateinameStern)
        soup_message_headers_replace(kopf, "Content-Disposition", inhaltsAngabe(e->backup).c_str());
    const Stoerungen& st = optionen.stoerungen;
    streamen(z.m, e->inhalt, {st.langsam, st.stockenNach, st.abbrechenNach}, kontext.get());
}

void Teststand::Zustand::backupAbgeholt(const Ziel& z, const std::string& id) {
    if (!backup(id)) return json(z, 404, {{"fehler", "kein Backup " + id}});
    std::string text = koerper(z.m);
    // A body that is a JSON object is kept as the report; any other text is wrapped under
    // "koerper". In both cases "id" is then set from the path.
    Json bericht = jsonObjekt(text).value_or(Json{{"koerper", text}});
    bericht["id"] = id;
    abgeholt.push_back(std::move(bericht));
    json(z, 200, Json::object());
}

void Teststand::Zustand::benachrichtigungenListen(const Ziel& z) {
    // A missing or non-numeric "seit" gives 0, which lists every entry with a numeric id above 0.
    std::int64_t seit = 0;
    if (z.abfrage)
        if (const char* wert = static_cast<const char*>(g_hash_table_lookup(z.abfrage, "seit")))
            seit = std::strtoll(wert, nullptr, 10);
    Json liste = Json::array();
    // letzte is the highest numeric id of all entries, not only of the listed ones, and stays 0
    // when none has one. With ids 101 and 102 and seit=101, liste holds only 102 and letzte is
    // 102.
    std::int64_t letzte = 0;
    for (const auto& b : benachrichtigungen) {
        auto id = ganzzahl(b.is_object() ? b.value("id", Json()) : Json());
        if (id) letzte = std::max(letzte, *id);
        // Entries without a numeric id cannot be compared, so they are always listed.
        if (!id || *id > seit) liste.push_back(b);
    }
    json(z, 200, {{"liste", std::move(liste)}, {"letzte", letzte}});
}

} // namespace kiv::teststand
