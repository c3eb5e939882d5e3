// Plain documents. Secret documents are tested against the real keyring in
// tests/platform.
#include "store/speicher.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kiv {
namespace {

namespace fs = std::filesystem;

class Speicher : public ::testing::Test {
protected:
    void SetUp() override {
        std::string muster = (fs::temp_directory_path() / "kiv-einheit-XXXXXX").string();
        ASSERT_TRUE(::mkdtemp(muster.data()));
        ordner = muster;
    }
    void TearDown() override { fs::remove_all(ordner); }

    void schreiben(const fs::path& datei, const std::string& inhalt) {
        std::ofstream(datei, std::ios::binary) << inhalt;
    }
    std::string lesen(const fs::path& datei) { return dateiLesen(datei).value_or("<fehlt>"); }

    fs::path ordner;
};

TEST_F(Speicher, FehlendeDateiIstLeerUndWirdErstBeimSpeichernAngelegt) {
    auto datei = ordner / "tief" / "unten" / "einstellungen.json";
    kiv::Speicher s(datei);
    EXPECT_TRUE(s.werte().empty());
    EXPECT_FALSE(fs::exists(datei.parent_path()));
    s.setzen("sprache", Json("de"));
    s.speichern();
    EXPECT_EQ(lesen(datei), "{\n  \"sprache\": \"de\"\n}\n");
}

TEST_F(Speicher, UnbrauchbarerInhaltGibtLeeresDokumentUndWirdErsetzt) {
    for (const char* inhalt : {"[1,2]", "42", "kein json", "", "{\"a\":", "\xff\xfe"}) {
        auto datei = ordner / "d.json";
        schreiben(datei, inhalt);
        kiv::Speicher s(datei);
        EXPECT_TRUE(s.werte().empty()) << inhalt;
        s.setzen("x", Json(1));
        s.speichern();
        EXPECT_EQ(lesen(datei), "{\n  \"x\": 1\n}\n") << inhalt;
    }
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
    EXPECT_FALSE(s.wert("fehlt"));
    EXPECT_EQ(s.text("t"), "x");
    EXPECT_EQ(s.text("n"), "");
    EXPECT_EQ(s.text("fehlt"), "");
    EXPECT_FALSE(s.schalter("b", true));
    EXPECT_TRUE(s.schalter("t", true));
    EXPECT_FALSE(s.schalter("fehlt", false));
    s.setzen("t", std::nullopt);
    EXPECT_FALSE(s.wert("t"));
}

TEST_F(Speicher, GespeicherterTextIstSortiertEingerucktUndStabil) {
    auto datei = ordner / "d.json";
    kiv::Speicher s(datei);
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
    fs::permissions(gesperrt, fs::perms::owner_read | fs::perms::owner_exec);
    s.speichern();
    EXPECT_EQ(s.wert("a"), Json(1));
    if (::geteuid() != 0) {
        EXPECT_FALSE(fs::exists(gesperrt / "d.json"));
    }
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
    kiv::Speicher nie(ordner / "nie.json");
    nie.loeschen();
    EXPECT_TRUE(nie.werte().empty());
    s.setzen("b", Json(2));
    s.speichern();
    EXPECT_EQ(lesen(datei), "{\n  \"b\": 2\n}\n");
}

} // namespace
} // namespace kiv
