// The cloud list and the sign-in's server answers as plain functions. The
// operations on the documents (App, Rureds) are built from these.
#pragma once

#include "store/json.h"

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace kiv {

// The settings value "clouds" as a list of records: an empty array unless
// it is an array whose every element is an object.
Json ruredListeLesen(const std::optional<Json>& wert);

// A cloud id from the text form of a random UUID: lower case, without
// hyphens, the first 12 characters.
std::string ruredIdAusUuid(std::string_view uuid);

// The record of the active cloud: "id" and the seven active fields of the
// settings (as text; anything else becomes "").
Json ruredEintrag(const std::string& id, const Json& einstellungen);

// The list with the record put in place of the first one with the same
// "id" text, or appended.
Json ruredEintragSetzen(Json liste, const Json& eintrag);

// What the interface may see of the clouds: "id", "name", "adresse",
// "benutzer", "gekoppelt" per record; never a password. `zugaenge` is the
// object id -> credential record.
Json cloudsOeffentlich(const Json& liste, const Json& zugaenge);

// The index of the first record whose "id" is the text `id`.
std::optional<std::size_t> ruredFinden(const Json& liste, std::string_view id);

// The flow answer when it counts: status 200, an object with "poll"
// {"token": text, "endpoint": http(s) URL} and "login": http(s) URL.
struct Flow {
    std::string token, endpunkt, login;
};
std::optional<Flow> flowLesen(int status, std::string_view koerper);

// The poll answer when it counts: status 200, an object with the texts
// "loginName" and "appPassword"; "server" when it is a text.
struct FlowZugang {
    std::string benutzer, passwort;
    std::optional<std::string> server;
};
std::optional<FlowZugang> pollLesen(int status, std::string_view koerper);

// The single-use sign-in link when the answer carries one: status 200, an
// object whose "url" is an http(s) URL.
std::optional<std::string> einmalUrlLesen(int status, std::string_view koerper);

// True for an absolute http or https URL with a host and nothing that a
// URL may not contain (white space, control characters).
bool istWebAdresse(std::string_view text);

// A name as the user typed it: white space and line breaks cut at both
// ends, at most `hoechstens` characters (not bytes; a character is never
// split).
std::string nameKuerzen(std::string_view text, std::size_t hoechstens = 60);

// Whether a website data record named `name` belongs to `host`: either
// ends with the other (an empty name belongs to every host).
bool websiteDatenGehoeren(std::string_view host, std::string_view name);

} // namespace kiv
