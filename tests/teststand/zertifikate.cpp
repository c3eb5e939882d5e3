// Test certificates made with the openssl program, so the stand needs no
// crypto library of its own and the files are what any server would use.
#include "base/gobj.h"
#include "teststand.h"

#include <fstream>
#include <initializer_list>
#include <stdexcept>

namespace kiv::teststand {

namespace fs = std::filesystem;

namespace {

// ECDSA P-256 keeps generation instant, where RSA keys would cost a
// noticeable part of every HTTPS test.
const std::initializer_list<const char*> neuerSchluessel = {
    "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
constexpr const char* gueltigTage = "2";
constexpr const char* namen = "subjectAltName=DNS:localhost,IP:127.0.0.1";

class Aufruf {
public:
    Aufruf& operator<<(const std::string& a) {
        argumente_.push_back(a);
        return *this;
    }
    Aufruf& operator<<(std::initializer_list<const char*> liste) {
        argumente_.insert(argumente_.end(), liste.begin(), liste.end());
        return *this;
    }

    void ausfuehren() const {
        std::vector<const char*> argv{"openssl"};
        for (const auto& a : argumente_)
            argv.push_back(a.c_str());
        argv.push_back(nullptr);
        GFehler fehler;
        GRef<GSubprocess> prozess = adoptieren(
            g_subprocess_newv(argv.data(),
                              static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDOUT_SILENCE |
                                                            G_SUBPROCESS_FLAGS_STDERR_PIPE),
                              fehler.aus()));
        if (!prozess) throw std::runtime_error("openssl: " + std::string(fehler->message));
        // Only ever called while a stand is being built, before anything
        // waits on the main loop, so waiting here holds up nobody.
        char* ausgabe = nullptr;
        if (!g_subprocess_communicate_utf8(prozess, nullptr, nullptr, nullptr, &ausgabe,
                                           fehler.aus()))
            throw std::runtime_error("openssl: " + std::string(fehler->message));
        auto meldung = gText(ausgabe);
        if (!g_subprocess_get_if_exited(prozess) || g_subprocess_get_exit_status(prozess) != 0)
            throw std::runtime_error("openssl " + argumente_.front() +
                                     " failed: " + (meldung ? meldung.get() : ""));
    }

private:
    std::vector<std::string> argumente_;
};

std::string seriennummer() {
    char text[17];
    g_snprintf(text, sizeof text, "%08x%08x", g_random_int(), g_random_int());
    return std::string("0x") + text;
}

} // namespace

TestZertifikate zertifikatSelbstsigniert(const fs::path& ordner) {
    TestZertifikate z;
    z.zertDatei = (ordner / "zertifikat.pem").string();
    z.schluesselDatei = (ordner / "schluessel.pem").string();
    z.caDatei = z.zertDatei;
    (Aufruf() << "req"
              << "-x509" << neuerSchluessel << "-keyout" << z.schluesselDatei << "-out"
              << z.zertDatei << "-days" << gueltigTage << "-subj"
              << "/CN=localhost"
              << "-set_serial" << seriennummer() << "-addext" << namen)
        .ausfuehren();
    return z;
}

TestZertifikate zertifikateMitCA(const fs::path& ordner) {
    TestZertifikate z;
    z.caDatei = (ordner / "ca.pem").string();
    std::string caSchluessel = (ordner / "ca-schluessel.pem").string();
    z.zertDatei = (ordner / "server.pem").string();
    z.schluesselDatei = (ordner / "server-schluessel.pem").string();
    std::string antrag = (ordner / "server.csr").string();
    std::string erweiterungen = (ordner / "server.ext").string();

    (Aufruf() << "req"
              << "-x509" << neuerSchluessel << "-keyout" << caSchluessel << "-out" << z.caDatei
              << "-days" << gueltigTage << "-subj"
              << "/CN=KIV Teststand CA"
              << "-set_serial" << seriennummer())
        .ausfuehren();
    (Aufruf() << "req"
              << "-new" << neuerSchluessel << "-keyout" << z.schluesselDatei << "-out" << antrag
              << "-subj"
              << "/CN=localhost")
        .ausfuehren();
    // x509 -req takes its extensions from this file alone, so the server
    // certificate is a plain leaf whatever the system's openssl.cnf says.
    std::ofstream(erweiterungen) << "basicConstraints=critical,CA:FALSE\n"
                                    "keyUsage=critical,digitalSignature\n"
                                    "extendedKeyUsage=serverAuth\n"
                                 << namen << "\n";
    (Aufruf() << "x509"
              << "-req"
              << "-in" << antrag << "-CA" << z.caDatei << "-CAkey" << caSchluessel << "-set_serial"
              << seriennummer() << "-days" << gueltigTage << "-extfile" << erweiterungen << "-out"
              << z.zertDatei)
        .ausfuehren();
    return z;
}

} // namespace kiv::teststand
