/*
 * Holds one JSON document in memory and writes it back only on request, either to a plain file or,
 * when a Geheimfach is given, to the keyring. The constructor reads once; for secret documents
 * einlesen turns each keyring answer into the in-memory content and the readability state, with
 * the plain file as a fallback when the keyring has no item. speichern and loeschen check lesbar
 * first and change the plain file only after the keyring agreed. The file helpers read a regular
 * file whole and write by temporary file plus rename.
 */
#include "store/speicher.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace kiv {

namespace fs = std::filesystem;

std::optional<std::string> dateiLesen(const fs::path& datei) {
    // O_CLOEXEC keeps the descriptor out of any child process started meanwhile.
    int fd = ::open(datei.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    // fstat on the open descriptor checks the very file that will be read; a folder, device or
    // pipe gives nothing.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    std::string inhalt;
    char puffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, puffer, sizeof puffer);
        // A read interrupted by a signal is simply repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        inhalt.append(puffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return inhalt;
}

bool dateiAtomarSchreiben(const fs::path& datei, const std::string& inhalt) {
    // The temporary file sits beside the target so the rename stays on one file system; mkostemp
    // replaces the six X's.
    std::string muster = (datei.parent_path() / ("." + datei.filename().string() + ".XXXXXX"));
    // mkostemp rewrites the name in place, so it needs a writable NUL-terminated buffer.
    std::vector<char> name(muster.begin(), muster.end());
    name.push_back('\0');
    int fd = ::mkostemp(name.data(), O_CLOEXEC); // mode 0600
    if (fd < 0) return false;
    const char* p = inhalt.data();
    std::size_t rest = inhalt.size();
    bool gut = true;
    while (rest > 0) {
        ssize_t n = ::write(fd, p, rest);
        if (n < 0 && errno == EINTR) continue;
        // A write of 0 bytes counts as failure, so the loop cannot spin forever.
        if (n <= 0) {
            gut = false;
            break;
        }
        p += n;
        rest -= static_cast<std::size_t>(n);
    }
    // Flushed before the rename, so a crash cannot leave an empty document
    // in place of the old one.
    gut = gut && ::fsync(fd) == 0;
    // close runs even after an earlier failure, so the descriptor is never leaked.
    gut = (::close(fd) == 0) && gut;
    gut = gut && ::rename(name.data(), datei.c_str()) == 0;
    // On any failure the temporary file goes and the target keeps its old content.
    if (!gut) ::unlink(name.data());
    return gut;
}

namespace {
// Removes a plain file (or a link) and never a folder of the same name.
void dateiEntfernen(const fs::path& datei) {
    std::error_code fehler;
    // symlink_status does not follow a link, so a link is removed itself and its target stays;
    // errors are ignored.
    auto art = fs::symlink_status(datei, fehler).type();
    if (art == fs::file_type::regular || art == fs::file_type::symlink) fs::remove(datei, fehler);
}
} // namespace

Speicher::Speicher(fs::path datei, Geheimfach* fach) : datei_(std::move(datei)), fach_(fach) {
    if (fach_) {
        // Secret documents take one synchronous keyring read; its result decides content and
        // readability.
        einlesen(fach_->inhalt(konto()));
        return;
    }
    // A plain document with no file or invalid JSON keeps the empty object.
    if (auto objekt = jsonObjekt(dateiLesen(datei_).value_or(""))) werte_ = std::move(*objekt);
}

void Speicher::einlesen(Fachinhalt inhalt) {
    using Stand = Fachinhalt::Stand;
    // Locked or unreachable: only the state changes, so the content read earlier stays and saving
    // is refused.
    if (inhalt.stand == Stand::gesperrt || inhalt.stand == Stand::unerreichbar) {
        // What is in memory stays; only a document read before could hold
        // anything, and it is still what the keyring had then.
        stand_ = inhalt.stand;
        return;
    }
    stand_ = inhalt.stand;
    std::optional<std::string> bytes;
    // Only a found item gives bytes; for "fehlt" the plain file is tried instead.
    if (inhalt.stand == Stand::gelesen) bytes = std::move(inhalt.text);
    ausKlartext_ = false;
    if (!bytes) {
        bytes = dateiLesen(datei_);
        // E.g. keyring "fehlt" and a plain file holding {"a":1}: werte_ becomes {"a":1} and
        // ausKlartext_ is true.
        ausKlartext_ = bytes.has_value();
    }
    auto objekt = bytes ? jsonObjekt(*bytes) : std::nullopt;
    // Text that is not a JSON object leaves the document empty rather than unchanged.
    werte_ = objekt ? std::move(*objekt) : Json::object();
}

std::optional<Json> Speicher::wert(std::string_view schluessel) const {
    // nlohmann's find takes a key string, hence the copy from the view.
    auto it = werte_.find(std::string(schluessel));
    if (it == werte_.end()) return std::nullopt;
    return *it;
}

void Speicher::setzen(std::string_view schluessel, std::optional<Json> wert) {
    if (wert)
        werte_[std::string(schluessel)] = std::move(*wert);
    else
        werte_.erase(std::string(schluessel));
}

std::string Speicher::text(std::string_view schluessel) const {
    return alsText(werte_, schluessel).value_or("");
}

bool Speicher::schalter(std::string_view schluessel, bool vorgabe) const {
    return alsBool(werte_, schluessel).value_or(vorgabe);
}

void Speicher::ersetzen(Json werte) {
    // Keeps the rule that werte_ is always an object.
    werte_ = werte.is_object() ? std::move(werte) : Json::object();
}

bool Speicher::speichern() {
    // A document whose keyring could not be read must not overwrite what the keyring holds.
    if (!lesbar()) return false;
    auto text = jsonDokumentText(werte_);
    if (!text) return false;
    if (fach_) {
        // The plain file is removed only after the keyring took the text, so a failed write leaves
        // both copies as they were.
        if (!fach_->schreiben(konto(), *text)) return false;
        dateiEntfernen(datei_);
        return true;
    }
    std::error_code ignoriert;
    // Folder errors are ignored; a missing folder then shows as a failed write.
    fs::create_directories(datei_.parent_path(), ignoriert);
    return dateiAtomarSchreiben(datei_, *text);
}

bool Speicher::loeschen() {
    if (!lesbar()) return false;
    // The keyring item goes first; if it refuses, memory and file stay untouched.
    if (fach_ && !fach_->loeschen(konto())) return false;
    // Memory is emptied only once the stored item is gone.
    werte_ = Json::object();
    dateiEntfernen(datei_);
    return true;
}

} // namespace kiv
