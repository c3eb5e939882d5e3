// Plain documents, and what a secret document does when its keyring fails.
// The real keyring is tested in tests/platform.
#include "store/speicher.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kiv {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh directory under the system temp path, removed again in TearDown. This
// fixture's name hides kiv::Speicher inside the namespace, so the tests spell out kiv::Speicher
// for the class under test.
class Speicher : public ::testing::Test {
protected:
    void SetUp() override {
        std::string muster = (fs::temp_directory_path() / "kiv-einheit-XXXXXX").string();
        // mkdtemp rewrites the XXXXXX in place through data() and returns null on failure, which
        // ends the test before ordner is set.
        ASSERT_TRUE(::mkdtemp(muster.data()));
        ordner = muster;
    }
    void TearDown() override { fs::remove_all(ordner); }

    void schreiben(const fs::path& datei, const std::string& inhalt) {
        std::ofstream(datei, std::ios::binary) << inhalt;
    }
    // A missing or unreadable file yields "<fehlt>", which never equals any expected JSON text, so
    // an absent file fails the comparison instead of matching an empty string.
    std::string lesen(const fs::path& datei) { return dateiLesen(datei).value_or("<fehlt>"); }

    fs::path ordner;
};

TEST_F(Speicher, FehlendeDateiIstLeerUndWirdErstBeimSpeichernAngelegt) {
    // Neither parent directory exists: the constructor must not create them, and only speichern
    // builds the whole path.
    auto datei = ordner / "tief" / "unten" / "einstellungen.json";
    kiv::Speicher s(datei);
    EXPECT_TRUE(s.werte().empty());
    EXPECT_FALSE(fs::exists(datei.parent_path()));
    s.setzen("sprache", Json("de"));
    s.speichern();
    // Saved form is two-space indentation with a trailing newline.
    EXPECT_EQ(lesen(datei), "{\n  \"sprache\": \"de\"\n}\n");
}

TEST_F(Speicher, UnbrauchbarerInhaltGibtLeeresDokumentUndWirdErsetzt) {
    // An array, a bare number, non-JSON text, an empty file, a truncated object and raw bytes all
    // load as an empty object, and the next save overwrites them.
    for (const char* inhalt : {"[1,2]", "42", "kein json", "", "{\"a\":", "\xff\xfe"}) {
        auto datei = ordner / "d.json";
        schreiben(datei, inhalt);
        kiv::Speicher s(datei);
        EXPECT_TRUE(s.werte().empty()) << inhalt;
        s.setzen("x", Json(1));
        s.speichern();
        EXPECT_EQ(lesen(datei), "{\n  \"x\": 1\n}\n") << inhalt;
    }
    // A directory standing at the document path also reads as empty rather than failing.
    fs::create_directory(ordner / "ordner.json");
    EXPECT_TRUE(kiv::Speicher(ordner / "ordner.json").werte().empty());
}

TEST_F(Speicher, ZugriffNachTyp) {
    kiv::Speicher s(ordner / "d.json");
    s.setzen("t", Json("x"));
    s.setzen("n", Json(5));
    s.setzen("b", Json(false));
    s.setzen("nichts", Json());
    EXPECT_EQ(s.wert("nichts"), Json()) << "JSON null is a value, not an absence";
    // wert returns an optional, so an absent key is falsy while a stored JSON null is present.
    EXPECT_FALSE(s.wert("fehlt"));
    EXPECT_EQ(s.text("t"), "x");
    // text gives "" both for a non-string value and for a missing key.
    EXPECT_EQ(s.text("n"), "");
    EXPECT_EQ(s.text("fehlt"), "");
    EXPECT_FALSE(s.schalter("b", true));
    // "t" holds a string, not a bool, so schalter falls back to the given default true.
    EXPECT_TRUE(s.schalter("t", true));
    EXPECT_FALSE(s.schalter("fehlt", false));
    // Setting nullopt removes the key rather than storing null.
    s.setzen("t", std::nullopt);
    EXPECT_FALSE(s.wert("t"));
}

TEST_F(Speicher, GespeicherterTextIstSortiertEingerucktUndStabil) {
    auto datei = ordner / "d.json";
    kiv::Speicher s(datei);
    // Keys are sorted at every depth, including objects inside arrays, while array order stays as
    // given.
    s.setzen("z", Json::parse(R"({"b":1,"a":[{"y":2,"x":1}]})"));
    s.setzen("a", Json("erst"));
    s.speichern();
    const std::string erwartet = R"({
  "a": "erst",
  "z": {
    "a": [
      {
        "x": 1,
        "y": 2
      }
    ],
    "b": 1
  }
}
)";
    EXPECT_EQ(lesen(datei), erwartet);
    // Loading the saved file and saving it again must reproduce the same bytes.
    kiv::Speicher wieder(datei);
    wieder.speichern();
    EXPECT_EQ(lesen(datei), erwartet);
    struct stat st {};
    ASSERT_EQ(::stat(datei.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "documents are private to the user";
}

TEST_F(Speicher, FehlgeschlagenesSchreibenBehaeltDenSpeicherstand) {
    auto gesperrt = ordner / "gesperrt";
    fs::create_directory(gesperrt);
    kiv::Speicher s(gesperrt / "d.json");
    s.setzen("a", Json(1));
    // With write permission removed, the file cannot be created, and the failed save must leave
    // the values in memory.
    fs::permissions(gesperrt, fs::perms::owner_read | fs::perms::owner_exec);
    s.speichern();
    EXPECT_EQ(s.wert("a"), Json(1));
    // root ignores permission bits, so the file's absence is only checked for other users.
    if (::geteuid() != 0) {
        EXPECT_FALSE(fs::exists(gesperrt / "d.json"));
    }
    // Once write access is restored, the same object saves successfully with no reload.
    fs::permissions(gesperrt, fs::perms::owner_all);
    s.speichern();
    EXPECT_EQ(lesen(gesperrt / "d.json"), "{\n  \"a\": 1\n}\n");
    for (const auto& e : fs::directory_iterator(gesperrt))
        EXPECT_EQ(e.path().filename(), "d.json") << "no temporary file left behind";
}

TEST_F(Speicher, LoeschenLeertUndEntferntDieDatei) {
    auto datei = ordner / "d.json";
    schreiben(datei, R"({"a":1})");
    kiv::Speicher s(datei);
    s.loeschen();
    EXPECT_TRUE(s.werte().empty());
    EXPECT_FALSE(fs::exists(datei));
    // Deleting a document whose file never existed still leaves it empty.
    kiv::Speicher nie(ordner / "nie.json");
    nie.loeschen();
    EXPECT_TRUE(nie.werte().empty());
    // The object stays usable after loeschen, and the next save recreates the file.
    s.setzen("b", Json(2));
    s.speichern();
    EXPECT_EQ(lesen(datei), "{\n  \"b\": 2\n}\n");
}

// A keyring whose answer the test sets, and which records every write.
class Fach : public Geheimfach {
public:
    // antwort is returned for any key, nimmtAn decides whether writes and removals succeed, and
    // only accepted writes and removals are recorded or counted.
    Fachinhalt antwort;
    bool nimmtAn = true;
    std::vector<std::string> geschrieben;
    int geloescht = 0;

    Fachinhalt inhalt(const std::string&) override { return antwort; }
    bool schreiben(const std::string&, const std::string& text) override {
        if (nimmtAn) geschrieben.push_back(text);
        return nimmtAn;
    }
    bool loeschen(const std::string&) override {
        if (nimmtAn) ++geloescht;
        return nimmtAn;
    }
};

using Stand = Fachinhalt::Stand;

// A keyring that is locked or not there at start must not look empty: the
// next save would otherwise replace every stored credential with nothing.
TEST_F(Speicher, UnlesbarerSchluesselbundWirdNieUeberschrieben) {
    for (auto stand : {Stand::gesperrt, Stand::unerreichbar}) {
        SCOPED_TRACE(static_cast<int>(stand));
        Fach fach;
        fach.antwort = {stand, {}};
        // A plain file of an earlier version is not taken instead either.
        schreiben(ordner / "zugaenge.json", R"({"alt":{"appPasswort":"x"}})");
        // Passing a keyring makes the document secret, even though a plain file lies at the same
        // path.
        kiv::Speicher s(ordner / "zugaenge.json", &fach);
        EXPECT_FALSE(s.lesbar());
        EXPECT_EQ(s.stand(), stand);
        EXPECT_TRUE(s.werte().empty());

        s.setzen("neu", Json::object());
        // While unreadable, saves and removals report failure, nothing reaches the keyring and the
        // plain file is left in place.
        EXPECT_FALSE(s.speichern());
        EXPECT_FALSE(s.loeschen());
        EXPECT_TRUE(fach.geschrieben.empty());
        EXPECT_EQ(fach.geloescht, 0);
        EXPECT_TRUE(fs::exists(ordner / "zugaenge.json"));

        // A later read that fails again changes nothing; one that succeeds
        // replaces memory with what the keyring holds, and saves work again.
        s.einlesen({Stand::unerreichbar, {}});
        EXPECT_FALSE(s.lesbar());
        s.einlesen({Stand::gelesen, R"({"a":{"appPasswort":"pa"},"b":{"appPasswort":"pb"}})"});
        EXPECT_TRUE(s.lesbar());
        EXPECT_EQ(s.werte(), Json::parse(R"({"a":{"appPasswort":"pa"},"b":{"appPasswort":"pb"}})"));
        EXPECT_TRUE(s.speichern());
        ASSERT_EQ(fach.geschrieben.size(), 1u);
        EXPECT_EQ(Json::parse(fach.geschrieben[0]), s.werte());
        EXPECT_FALSE(fs::exists(ordner / "zugaenge.json")) << "the plain copy goes after a save";
    }
}

TEST_F(Speicher, GeheimesDokumentNachStandDesSchluesselbunds) {
    struct Fall {
        const char* name;
        Fachinhalt antwort;
        const char* klartext; // a plain file of an earlier version, or none
        Json erwartet;
        bool ausKlartext;
    };
    const Fall faelle[] = {
        {"gelesen", {Stand::gelesen, R"({"k":1})"}, R"({"k":2})", Json{{"k", 1}}, false},
        {"fehlt, Klartext", {Stand::fehlt, {}}, R"({"k":2})", Json{{"k", 2}}, true},
        {"fehlt, nichts", {Stand::fehlt, {}}, nullptr, Json::object(), false},
        {"gelesen, kein Objekt", {Stand::gelesen, "[1]"}, nullptr, Json::object(), false},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        // All cases share one directory, so the previous case's plain file is removed first.
        fs::remove(ordner / "zugang.json");
        if (f.klartext) schreiben(ordner / "zugang.json", f.klartext);
        Fach fach;
        fach.antwort = f.antwort;
        kiv::Speicher s(ordner / "zugang.json", &fach);
        EXPECT_TRUE(s.lesbar());
        EXPECT_EQ(s.werte(), f.erwartet);
        EXPECT_EQ(s.ausKlartext(), f.ausKlartext);
    }
}

// A keyring that refuses a write or a removal is reported, and a removal
// that did not happen leaves the content in memory.
TEST_F(Speicher, AbgelehntesSchreibenUndLoeschenWirdGemeldet) {
    Fach fach;
    fach.antwort = {Stand::gelesen, R"({"benutzer":"a"})"};
    kiv::Speicher s(ordner / "zugang.json", &fach);
    // The read already succeeded; only the later writes and removals are refused.
    fach.nimmtAn = false;
    EXPECT_FALSE(s.speichern());
    EXPECT_FALSE(s.loeschen());
    // The refused removal leaves the content in memory.
    EXPECT_EQ(s.text("benutzer"), "a");
    fach.nimmtAn = true;
    EXPECT_TRUE(s.loeschen());
    EXPECT_TRUE(s.werte().empty());
}

} // namespace
} // namespace kiv
