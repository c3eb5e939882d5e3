#include "shell/autostart_kern.h"

#include <functional>
#include <map>
#include <stdexcept>

namespace kiv {

namespace {

bool steuerzeichen(char c) {
    auto b = static_cast<unsigned char>(c);
    return b < 0x20 || b == 0x7f;
}

// A value as a desktop entry's string type writes it: the escapes of the
// key file format for what it allows, a refusal for the control characters
// it has no escape for (a raw line break would end the value and let the
// rest of the text become keys of its own).
std::string wertText(std::string_view wert) {
    std::string text;
    for (char c : wert) {
        switch (c) {
        case '\\':
            text += "\\\\";
            break;
        case '\t':
            text += "\\t";
            break;
        case '\n':
        case '\r':
            throw std::invalid_argument("line break in a desktop entry value");
        default:
            if (steuerzeichen(c))
                throw std::invalid_argument("control character in a desktop entry value");
            text += c;
        }
    }
    // Leading blanks of a value are dropped by readers.
    if (text.starts_with(' ')) text.replace(0, 1, "\\s");
    return text;
}

bool brauchtAnfuehrung(std::string_view argument) {
    if (argument.empty()) return true;
    for (char c : argument)
        if (std::string_view(" \t\n\"'\\><~|&;$*?#()`").find(c) != std::string_view::npos)
            return true;
    return false;
}

std::string_view ohneRand(std::string_view text) {
    auto leer = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && leer(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && leer(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace

std::string execZitieren(std::string_view argument) {
    // Two layers: the Exec rules (quotes, backslash before " ` $ \, "%%" for
    // a percent sign that is not a field code), then the string value's own
    // escapes over the result.
    std::string exec;
    bool anfuehren = brauchtAnfuehrung(argument);
    if (anfuehren) exec += '"';
    for (char c : argument) {
        if (anfuehren && (c == '"' || c == '`' || c == '$' || c == '\\')) exec += '\\';
        if (c == '%') exec += '%';
        exec += c;
    }
    if (anfuehren) exec += '"';
    return wertText(exec);
}

std::string autostartEintrag(std::string_view programm, std::string_view name) {
    std::string eintrag = "[Desktop Entry]\nType=Application\n";
    eintrag += "Name=" + wertText(name) + "\n";
    eintrag += "Exec=" + execZitieren(programm) + " " + std::string(autostartOption) + "\n";
    eintrag += "X-GNOME-Autostart-enabled=true\n";
    return eintrag;
}

bool autostartEintragAn(std::string_view inhalt) {
    // Later lines win, as in the key file readers of the desktops.
    std::map<std::string, std::string, std::less<>> werte;
    bool imEintrag = false;
    while (!inhalt.empty()) {
        auto ende = inhalt.find('\n');
        std::string_view zeile = inhalt.substr(0, ende);
        inhalt.remove_prefix(ende == std::string_view::npos ? inhalt.size() : ende + 1);
        if (zeile.ends_with('\r')) zeile.remove_suffix(1);
        zeile = ohneRand(zeile);
        if (zeile.empty() || zeile.starts_with('#')) continue;
        if (zeile.starts_with('[')) {
            imEintrag = zeile == "[Desktop Entry]";
            continue;
        }
        auto gleich = zeile.find('=');
        if (!imEintrag || gleich == std::string_view::npos) continue;
        werte[std::string(ohneRand(zeile.substr(0, gleich)))] =
            std::string(ohneRand(zeile.substr(gleich + 1)));
    }
    auto wert = [&werte](std::string_view schluessel) {
        auto it = werte.find(schluessel);
        return it == werte.end() ? std::string_view() : std::string_view(it->second);
    };
    return wert("Hidden") != "true" && wert("X-GNOME-Autostart-enabled") != "false";
}

std::string programmAusExeLink(std::string_view link) {
    constexpr std::string_view geloescht = " (deleted)";
    if (link.ends_with(geloescht)) link.remove_suffix(geloescht.size());
    return std::string(link);
}

} // namespace kiv
