#include "clouds/navigation_kern.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace kiv {

void PrintTo(Navigationsurteil u, std::ostream* os) {
    constexpr const char* namen[] = {"Erlauben", "Abbrechen", "Extern", "InRuredLaden",
                                     "Nachfragen"};
    *os << namen[static_cast<int>(u)];
}

namespace {

using enum Navigationsurteil;
using A = NavigationsArt;
using R = Rahmen;

constexpr const char* cloud = "https://cloud.example.com";

// `erwartet` is the verdict for a request the user started; without a
// gesture the cloud view asks instead of launching, and nothing else
// changes.
struct Fall {
    const char* url;
    Navigationsurteil erwartet;
    R rahmen = R::Haupt;
    A art = A::Link;
    const char* adresse = cloud;
};

Navigationsurteil ohneGeste(Ansicht ansicht, Navigationsurteil mitGeste) {
    return ansicht == Ansicht::Rured && mitGeste == Extern ? Nachfragen : mitGeste;
}

// The scheme as the web view reports it: the text before the first ":".
std::string schemaVon(std::string_view url) {
    auto ende = url.find(':');
    return ende == std::string_view::npos ? "" : std::string(url.substr(0, ende));
}

Navigationsurteil fragen(Ansicht ansicht, const Fall& f, bool neuesFenster, bool geste) {
    const std::string schema = schemaVon(f.url);
    Navigationsfrage frage;
    frage.ansicht = ansicht;
    frage.url = f.url;
    frage.schema = schema;
    frage.rahmen = f.rahmen;
    frage.art = f.art;
    frage.nutzerGeste = geste;
    frage.adresse = f.adresse;
    frage.neuesFenster = neuesFenster;
    return navigationEntscheiden(frage);
}

std::string beschreibung(const Fall& f) {
    return std::string(f.url) + " rahmen " + std::to_string(static_cast<int>(f.rahmen)) + " art " +
           std::to_string(static_cast<int>(f.art)) + " adresse " + f.adresse;
}

// Each case with and without a gesture.
void pruefen(Ansicht ansicht, const Fall& f, bool neuesFenster) {
    EXPECT_EQ(fragen(ansicht, f, neuesFenster, true), f.erwartet) << "geste " << beschreibung(f);
    EXPECT_EQ(fragen(ansicht, f, neuesFenster, false), ohneGeste(ansicht, f.erwartet))
        << "ohne geste " << beschreibung(f);
}

TEST(Navigation, LokaleOberflaecheLaedtNurKiv) {
    const std::vector<Fall> faelle = {
        {"kiv://app/index.html", Erlauben, R::Unbekannt, A::Sonstige},
        {"kiv://app/seite.html", Erlauben},
        {"https://example.org/hilfe", Extern},
        {"http://example.org/", Extern},
        {"mailto:hilfe@example.org", Extern},
        // The interface hands the cloud to the browser too: only the cloud
        // view shows it.
        {"https://cloud.example.com/apps/files", Extern},
        {"tel:+4930123", Abbrechen},
        {"about:blank", Abbrechen},
        {"data:text/html,<p>x", Abbrechen},
        {"blob:kiv://app/1", Abbrechen},
        {"file:///etc/passwd", Abbrechen},
        {"javascript:alert(1)", Abbrechen},
        {"", Abbrechen},
    };
    // Our own page: its links leave with or without a gesture.
    for (const auto& f : faelle)
        pruefen(Ansicht::Oberflaeche, f, false);
}

TEST(Navigation, RuredAnsichtBleibtInDerCloud) {
    const std::vector<Fall> faelle = {
        // Inert schemes, whatever the frame and the kind of navigation.
        {"about:blank", Erlauben},
        {"blob:https://cloud.example.com/3f1c", Erlauben},
        {"data:image/png;base64,AAAA", Erlauben, R::Unter, A::Formular},
        // The cloud itself: the host in any case, any scheme, same port.
        {"https://cloud.example.com/apps/files", Erlauben},
        {"https://Cloud.Example.COM/apps/files", Erlauben, R::Unbekannt, A::Formular},
        {"http://cloud.example.com/login", Erlauben},
        {"https://cloud.example.com/index.php", Erlauben, R::Haupt, A::VorZurueck},
        // Another port is another site, and so is a default port written out.
        {"https://cloud.example.com:8443/", Extern},
        {"https://cloud.example.com:443/", Extern},
        {"https://cloud.example.com:8443/", Erlauben, R::Unter, A::Sonstige},
        {"https://cloud.example.com:8443/x", Erlauben, R::Haupt, A::Link,
         "https://cloud.example.com:8443"},
        // Other sites: an embedded frame loads; a click or a form inside it,
        // and every main-frame navigation, goes to the browser.
        {"https://andere.example/", Extern},
        {"https://andere.example/", Extern, R::Haupt, A::Sonstige},
        {"https://andere.example/", Erlauben, R::Unter, A::Sonstige},
        {"https://andere.example/weiter", Extern, R::Unter, A::Link},
        {"https://andere.example/senden", Extern, R::Unter, A::Formular},
        {"https://andere.example/", Extern, R::Unter, A::NeuLaden},
        {"https://andere.example/", Extern, R::Unter, A::VorZurueck},
        // Before the response the frame is unknown: "other" waits for it,
        // everything else is decided as for the main frame.
        {"https://andere.example/", Erlauben, R::Unbekannt, A::Sonstige},
        {"http://andere.example/", Erlauben, R::Unbekannt, A::Sonstige},
        {"https://andere.example/", Extern, R::Unbekannt, A::Link},
        {"https://andere.example/", Extern, R::Unbekannt, A::NeuLaden},
        {"https://andere.example/", Extern, R::Unbekannt, A::VorZurueck},
        // Phone and mail bring no response that could name the frame: they
        // are decided at once, as for the main frame.
        {"tel:+4930123", Extern},
        {"tel:+4930123", Extern, R::Unbekannt, A::Link},
        {"mailto:a@example.org", Extern, R::Unbekannt, A::Link},
        {"tel:+4930123", Extern, R::Unbekannt, A::Sonstige},
        {"mailto:a@example.org", Extern, R::Unbekannt, A::Sonstige},
        {"tel:+4930123", Extern, R::Haupt, A::Sonstige},
        {"tel:+4930123", Erlauben, R::Unter, A::Sonstige},
        // Other schemes are dropped.
        {"kiv://app/index.html", Abbrechen},
        {"kiv://app/index.html", Abbrechen, R::Unbekannt, A::Sonstige},
        {"file:///etc/passwd", Abbrechen},
        {"ftp://andere.example/", Abbrechen},
        {"javascript:alert(1)", Abbrechen},
        {"", Abbrechen, R::Unter, A::Sonstige},
        // Without a cloud nothing is the cloud's.
        {"https://cloud.example.com/", Extern, R::Haupt, A::Link, ""},
        {"https://cloud.example.com/", Extern, R::Haupt, A::Link, "kein url"},
    };
    for (const auto& f : faelle)
        pruefen(Ansicht::Rured, f, false);
}

TEST(Navigation, NeueFensterOeffnenNie) {
    struct NeuesFenster {
        Ansicht ansicht;
        Fall fall;
    };
    const std::vector<NeuesFenster> faelle = {
        {Ansicht::Rured, {"https://cloud.example.com/apps/files", InRuredLaden}},
        {Ansicht::Rured, {"http://CLOUD.example.com/s/abc", InRuredLaden}},
        {Ansicht::Rured, {"https://cloud.example.com:8443/", Extern}},
        {Ansicht::Rured, {"https://andere.example/", Extern}},
        {Ansicht::Rured, {"mailto:a@example.org", Extern}},
        {Ansicht::Rured, {"tel:+4930123", Abbrechen}},
        {Ansicht::Rured, {"about:blank", Abbrechen}},
        {Ansicht::Rured, {"data:text/html,x", Abbrechen}},
        {Ansicht::Rured, {"", Abbrechen}},
        {Ansicht::Rured, {"https://cloud.example.com/", Extern, R::Haupt, A::Link, ""}},
        // Only the cloud view takes its own pages in.
        {Ansicht::Oberflaeche, {"https://cloud.example.com/apps/files", Extern}},
        {Ansicht::Oberflaeche, {"https://andere.example/", Extern}},
        {Ansicht::Oberflaeche, {"tel:+4930123", Abbrechen}},
        {Ansicht::Oberflaeche, {"kiv://app/index.html", Abbrechen}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.ansicht == Ansicht::Rured ? "rured" : "oberflaeche");
        pruefen(f.ansicht, f.fall, true);
    }
}

// A handful of questions at most, each answered once, by its id only.
TEST(Aussenfragen, HaeltWenigeUndGibtJedeNurEinmalHeraus) {
    Aussenfragen fragen;
    const auto a = fragen.stellen("https://a.example/");
    const auto b = fragen.stellen("mailto:b@example.org");
    EXPECT_NE(a, b);
    EXPECT_EQ(fragen.stellen("https://a.example/"), a) << "the same address asks once";
    EXPECT_EQ(fragen.alle().size(), 2u);

    EXPECT_EQ(fragen.nehmen(a), "https://a.example/");
    EXPECT_EQ(fragen.nehmen(a), std::nullopt) << "answered twice";
    EXPECT_EQ(fragen.nehmen(0), std::nullopt);
    EXPECT_EQ(fragen.nehmen(b + 1), std::nullopt);

    // Beyond the limit the oldest goes; ids are never given twice, so an
    // answer to a dropped question cannot hit a newer one.
    std::vector<std::int64_t> ids = {b};
    for (const char* adresse : {"https://c.example/", "https://d.example/", "https://e.example/"})
        ids.push_back(fragen.stellen(adresse));
    ASSERT_EQ(fragen.alle().size(), Aussenfragen::hoechstens);
    EXPECT_EQ(fragen.alle(), (std::deque<Aussenfrage>{{ids[1], "https://c.example/"},
                                                      {ids[2], "https://d.example/"},
                                                      {ids[3], "https://e.example/"}}));
    EXPECT_EQ(fragen.nehmen(b), std::nullopt);
    for (std::size_t i = 1; i < ids.size(); ++i)
        EXPECT_GT(ids[i], ids[i - 1]);
    EXPECT_NE(fragen.stellen("https://a.example/"), a) << "a new question after the answer";

    fragen.leeren();
    EXPECT_TRUE(fragen.leer());
    EXPECT_EQ(fragen.nehmen(ids[3]), std::nullopt);
}

TEST(Neustartbremse, HoechstensDreiNeustartsInEinerMinute) {
    using namespace std::chrono_literals;
    const Neustartbremse::Zeit t0{};
    struct Fall {
        const char* name;
        std::vector<std::chrono::milliseconds> enden; // after t0
        std::vector<bool> nochmal;
    };
    const Fall faelle[] = {
        {"three ends reload, the fourth within the minute stops",
         {0s, 1s, 2s, 3s},
         {true, true, true, false}},
        {"after a stop the count starts afresh",
         {0s, 1s, 2s, 3s, 4s},
         {true, true, true, false, true}},
        {"ends that lie a minute apart reload without end",
         {0s, 60s, 120s, 180s, 240s},
         {true, true, true, true, true}},
        {"the oldest reload leaves the window at exactly one minute",
         {0s, 1s, 2s, 60s, 61s},
         {true, true, true, true, true}},
        {"just inside the minute still counts", {0s, 1s, 2s, 59999ms}, {true, true, true, false}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        Neustartbremse bremse;
        std::vector<bool> ergebnis;
        for (auto d : f.enden)
            ergebnis.push_back(bremse.nochmal(t0 + d));
        EXPECT_EQ(ergebnis, f.nochmal);
    }
}

} // namespace
} // namespace kiv
