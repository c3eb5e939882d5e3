// Secret documents against the real keyring of the test session.
#include "hilfen.h"
#include "store/schluesselbund.h"
#include "store/speicher.h"

namespace kiv::test {
namespace {

namespace fs = std::filesystem;

class SpeicherGeheim : public FrischerKontext {
protected:
    TempOrdner ordner;
    // Each test its own service name, so items never leak between tests.
    Schluesselbund fach{std::string("de.kiv.Test.") +
                        ::testing::UnitTest::GetInstance()->current_test_info()->name()};

    void TearDown() override {
        // Keyring items outlive the test process, so both account names the tests use are removed
        // here, even after a failed test.
        for (const char* konto : {"zugang.json", "zugaenge.json"})
            fach.loeschen(konto);
        // The base teardown runs last, after the keyring cleanup.
        FrischerKontext::TearDown();
    }
};

TEST_F(SpeicherGeheim, LiegtNurImSchluesselbund) {
    auto datei = ordner / "zugang.json";
    {
        // In its own scope, so the second Speicher below sees only what speichern left in the
        // keyring.
        Speicher s(datei, &fach);
        s.setzen("appPasswort", Json("geheim-123"));
        s.setzen("benutzer", Json("anna"));
        s.speichern();
    }
    EXPECT_FALSE(fs::exists(datei)) << "a secret document is never a plain file";
    auto text = fach.lesen("zugang.json");
    ASSERT_TRUE(text);
    // The stored text uses two-space indentation and ends with a newline.
    EXPECT_EQ(*text, "{\n  \"appPasswort\": \"geheim-123\",\n  \"benutzer\": \"anna\"\n}\n");

    Speicher wieder(datei, &fach);
    EXPECT_EQ(wieder.text("benutzer"), "anna");
    EXPECT_EQ(wieder.text("appPasswort"), "geheim-123");
}

TEST_F(SpeicherGeheim, KlartextDateiEinerFrueherenVersionWirdUebernommen) {
    auto datei = ordner / "zugaenge.json";
    // A plain file with one object per key, here "a1", as an earlier layout left it.
    schreiben(datei, R"({"a1":{"appPasswort":"alt"}})");
    Speicher s(datei, &fach);
    ASSERT_NE(alsObjekt(s.werte(), "a1"), nullptr);
    EXPECT_EQ(alsText(*alsObjekt(s.werte(), "a1"), "appPasswort"), "alt");
    // Opening only reads: the plain file is taken over in memory, not yet moved.
    EXPECT_FALSE(fach.lesen("zugaenge.json")) << "reading never writes";
    EXPECT_TRUE(fs::exists(datei));

    // The move happens on save: the keyring gets the text and the plain file is removed.
    s.speichern();
    EXPECT_FALSE(fs::exists(datei)) << "the plain file goes once the keyring has it";
    EXPECT_TRUE(fach.lesen("zugaenge.json"));
}

TEST_F(SpeicherGeheim, SchluesselbundGehtVorKlartextDatei) {
    auto datei = ordner / "zugang.json";
    ASSERT_TRUE(fach.schreiben("zugang.json", R"({"benutzer":"neu"})"));
    // Both sources hold the document with different values, and the keyring entry wins.
    schreiben(datei, R"({"benutzer":"alt"})");
    Speicher s(datei, &fach);
    EXPECT_EQ(s.text("benutzer"), "neu");
}

TEST_F(SpeicherGeheim, LoeschenEntferntEintragUndAlteDatei) {
    auto datei = ordner / "zugang.json";
    ASSERT_TRUE(fach.schreiben("zugang.json", R"({"benutzer":"x"})"));
    schreiben(datei, R"({"benutzer":"alt"})");
    Speicher s(datei, &fach);
    // Clears the values in memory, the keyring entry and any plain file, so a fresh Speicher finds
    // nothing.
    s.loeschen();
    EXPECT_TRUE(s.werte().empty());
    EXPECT_FALSE(fach.lesen("zugang.json"));
    EXPECT_FALSE(fs::exists(datei));
    EXPECT_TRUE(Speicher(datei, &fach).werte().empty());
}

TEST_F(SpeicherGeheim, KaputterEintragGibtLeeresDokument) {
    // Text that is not a JSON object: the document opens empty, and the next save overwrites it.
    ASSERT_TRUE(fach.schreiben("zugang.json", "[kein objekt"));
    Speicher s(ordner / "zugang.json", &fach);
    EXPECT_TRUE(s.werte().empty());
    s.setzen("benutzer", Json("b"));
    s.speichern();
    // Parsed objects are compared, so the layout of the text does not matter.
    EXPECT_EQ(jsonObjekt(fach.lesen("zugang.json").value_or("")),
              Json::parse(R"({"benutzer":"b"})"));
}

} // namespace
} // namespace kiv::test
