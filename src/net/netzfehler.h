// Transport failures of HTTP requests, in the URL-loading error domain whose
// codes the address check and the interface know: -1200 to -1205 are
// certificate problems, -1003 and -1006 name problems, everything else a
// connection problem.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace kiv {

namespace urlFehler {
inline constexpr const char* domaene = "NSURLErrorDomain";
inline constexpr int abgebrochen = -999;
inline constexpr int ungueltigeAdresse = -1000;
inline constexpr int zeitUeberschritten = -1001;
inline constexpr int nichtUnterstuetzt = -1002;
inline constexpr int hostNichtGefunden = -1003;
inline constexpr int keineVerbindung = -1004;
inline constexpr int verbindungVerloren = -1005;
inline constexpr int namensaufloesung = -1006;
inline constexpr int keinNetz = -1009;
inline constexpr int schlechteAntwort = -1011;
inline constexpr int zuGross = -1103;
inline constexpr int sicherheit = -1200;
inline constexpr int zertifikatAbgelaufen = -1201;
inline constexpr int zertifikatUngueltig = -1202;
inline constexpr int unbekannteWurzel = -1203;
inline constexpr int nochNichtGueltig = -1204;
inline constexpr int clientZertifikat = -1205;
} // namespace urlFehler

class NetzFehler : public std::runtime_error {
public:
    NetzFehler(int code, const std::string& beschreibung)
        : std::runtime_error(beschreibung), code_(code) {}
    int code() const noexcept { return code_; }
    bool zertifikat() const noexcept { return code_ <= -1200 && code_ >= -1205; }
    bool name() const noexcept {
        return code_ == urlFehler::hostNichtGefunden || code_ == urlFehler::namensaufloesung;
    }
    // For a certificate failure: the host and port that presented it, which
    // after a redirect is not the address that was asked for.
    void endpunktSetzen(std::string host, int port) {
        host_ = std::move(host);
        port_ = port;
    }
    const std::string& endpunktHost() const noexcept { return host_; }
    int endpunktPort() const noexcept { return port_; }

private:
    int code_;
    std::string host_;
    int port_ = 0;
};

// The readable description of a code, in the user's language.
std::string netzFehlerText(int code, bool englisch);

} // namespace kiv
