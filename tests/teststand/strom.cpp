#include "strom.h"

#include "base/gobj.h"
#include "store/json.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

namespace kiv::teststand::intern {

namespace {

// Small enough to keep memory flat, large enough that loopback transfers
// of hundreds of MiB are not dominated by per-chunk overhead.
constexpr std::size_t stueckGroesse = 64 * 1024;

// SplitMix64: every 8-byte word of the content is a function of the seed
// and the word's index alone, which is what makes any range cheap to make.
std::uint64_t mischen(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

std::string summeBerechnen(const Inhalt& inhalt) {
    GEigen<GChecksum> summe(g_checksum_new(G_CHECKSUM_SHA256));
    std::vector<std::uint8_t> puffer(1024 * 1024);
    for (std::uint64_t ab = 0; ab < inhalt.laenge(); ab += puffer.size()) {
        auto n =
            static_cast<std::size_t>(std::min<std::uint64_t>(puffer.size(), inhalt.laenge() - ab));
        inhalt.lesen(ab, puffer.data(), n);
        g_checksum_update(summe.get(), puffer.data(), static_cast<gssize>(n));
    }
    return g_checksum_get_string(summe.get());
}

class Strom {
public:
    Strom(SoupServerMessage* m, Inhalt inhalt, Verhalten verhalten, GMainContext* kontext)
        : m_(m), inhalt_(std::move(inhalt)), verhalten_(verhalten),
          kontext_(g_main_context_ref(kontext)) {}
    ~Strom() { weckerAus(); }

    void verbinden() {
        // The first chunk, too, waits for the headers, so that a body which
        // stops at byte 0 stops right after them.
        g_signal_connect(m_, "wrote-headers",
                         G_CALLBACK(+[](SoupServerMessage*, Strom* s) { s->weiter(); }), this);
        g_signal_connect(m_, "wrote-chunk",
                         G_CALLBACK(+[](SoupServerMessage*, Strom* s) { s->weiter(); }), this);
        g_signal_connect(m_, "finished", G_CALLBACK(+[](SoupServerMessage*, Strom* s) {
                             s->fertig_ = true;
                             s->weckerAus();
                         }),
                         this);
    }

private:
    // Runs after each write. Adding nothing leaves libsoup without a chunk,
    // and it pauses the message until a chunk is added and it is unpaused.
    void weiter() {
        if (fertig_ || ab_ >= inhalt_.laenge()) return;
        if (verhalten_.abbrechenNach && ab_ >= *verhalten_.abbrechenNach) return abbrechen();
        if (verhalten_.stockenNach && ab_ >= *verhalten_.stockenNach) return;
        if (verhalten_.langsam.count() > 0 && ab_ > 0) return weckerStellen();
        anhaengen();
    }

    void anhaengen() {
        std::uint64_t bis = std::min<std::uint64_t>(inhalt_.laenge(), ab_ + stueckGroesse);
        // Chunks end exactly at a fault's byte count, so the client gets
        // precisely that many bytes.
        for (auto grenze : {verhalten_.stockenNach, verhalten_.abbrechenNach})
            if (grenze && *grenze > ab_) bis = std::min(bis, *grenze);
        if (bis <= ab_) bis = std::min<std::uint64_t>(inhalt_.laenge(), ab_ + stueckGroesse);
        auto n = static_cast<std::size_t>(bis - ab_);
        auto* daten = static_cast<std::uint8_t*>(g_malloc(n));
        inhalt_.lesen(ab_, daten, n);
        soup_message_body_append_take(soup_server_message_get_response_body(m_), daten, n);
        ab_ = bis;
    }

    void abbrechen() {
        // Only the sending side: the client still receives every byte already
        // written, then end of stream. The chunk added after it makes
        // libsoup's next write fail, which ends the message and closes the
        // connection on our side too.
        if (GSocket* socket = soup_server_message_get_socket(m_))
            g_socket_shutdown(socket, FALSE, TRUE, nullptr);
        verhalten_.abbrechenNach.reset();
        verhalten_.stockenNach.reset();
        anhaengen();
    }

    void weckerStellen() {
        wecker_ = g_timeout_source_new(static_cast<guint>(verhalten_.langsam.count()));
        g_source_set_callback(
            wecker_,
            [](gpointer d) -> gboolean {
                auto* s = static_cast<Strom*>(d);
                s->weckerAus();
                // libsoup paused the message when it found no chunk after
                // the last one; the timer would have been removed had the
                // message ended meanwhile.
                s->anhaengen();
                soup_server_message_unpause(s->m_);
                return G_SOURCE_REMOVE;
            },
            this, nullptr);
        g_source_attach(wecker_, kontext_.get());
    }

    void weckerAus() {
        if (!wecker_) return;
        g_source_destroy(wecker_);
        g_source_unref(wecker_);
        wecker_ = nullptr;
    }

    SoupServerMessage* m_; // owns this object, so it outlives it
    Inhalt inhalt_;
    Verhalten verhalten_;
    GEigen<GMainContext> kontext_;
    std::uint64_t ab_ = 0;
    GSource* wecker_ = nullptr;
    bool fertig_ = false;
};

} // namespace

void Inhalt::lesen(std::uint64_t ab, std::uint8_t* ziel, std::size_t anzahl) const {
    if (fest) {
        std::memcpy(ziel, fest->data() + ab, anzahl);
        return;
    }
    std::size_t i = 0;
    while (i < anzahl) {
        std::uint64_t stelle = ab + i;
        std::uint64_t wort = mischen(samen ^ (stelle / 8));
        std::uint8_t bytes[8];
        // Little-endian by hand, so the content is the same on every machine.
        for (int j = 0; j < 8; ++j)
            bytes[j] = static_cast<std::uint8_t>(wort >> (8 * j));
        std::size_t versatz = stelle % 8;
        std::size_t n = std::min<std::size_t>(8 - versatz, anzahl - i);
        std::memcpy(ziel + i, bytes + versatz, n);
        i += n;
    }
}

std::uint64_t samenVon(const std::string& idText) {
    std::uint64_t h = 0xcbf29ce484222325ULL; // FNV-1a
    for (unsigned char c : idText)
        h = (h ^ c) * 0x100000001b3ULL;
    return mischen(h);
}

std::vector<std::string> pruefsummen(const std::vector<Inhalt>& inhalte) {
    // Tests build many stands with the same backups; hashing 512 MiB takes
    // seconds, so each generated content is hashed once per process.
    static std::mutex sperre;
    static std::map<std::pair<std::uint64_t, std::uint64_t>, std::string> gemerkt;

    std::vector<std::string> summen(inhalte.size());
    std::vector<std::thread> faeden;
    for (std::size_t i = 0; i < inhalte.size(); ++i) {
        const Inhalt& inhalt = inhalte[i];
        if (!inhalt.fest) {
            std::lock_guard<std::mutex> halten(sperre);
            auto it = gemerkt.find({inhalt.samen, inhalt.groesse});
            if (it != gemerkt.end()) {
                summen[i] = it->second;
                continue;
            }
        }
        faeden.emplace_back([&inhalt, &summe = summen[i]] {
            summe = summeBerechnen(inhalt);
            if (inhalt.fest) return;
            std::lock_guard<std::mutex> halten(sperre);
            gemerkt[{inhalt.samen, inhalt.groesse}] = summe;
        });
    }
    for (auto& faden : faeden)
        faden.join();
    return summen;
}

void streamen(SoupServerMessage* m, Inhalt inhalt, Verhalten verhalten, GMainContext* kontext) {
    auto* kopf = soup_server_message_get_response_headers(m);
    soup_message_headers_set_encoding(kopf, SOUP_ENCODING_CONTENT_LENGTH);
    soup_message_headers_set_content_length(kopf, static_cast<goffset>(inhalt.laenge()));
    // Written chunks are dropped instead of kept for a complete body.
    soup_message_body_set_accumulate(soup_server_message_get_response_body(m), FALSE);
    auto* strom = new Strom(m, std::move(inhalt), verhalten, kontext);
    g_object_set_data_full(G_OBJECT(m), "kiv-teststand-strom", strom,
                           [](gpointer d) { delete static_cast<Strom*>(d); });
    strom->verbinden();
}

} // namespace kiv::teststand::intern
