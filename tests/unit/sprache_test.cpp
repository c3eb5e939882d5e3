/*
 * Unit tests pin down language selection, protected settings keys and command-line handling:
 * choosing a system language from locale names, letting a stored language setting override it,
 * spotting help and version requests, deriving per-folder profile bus names, and building help and
 * version texts in German and English. Table-driven cases print their input when they fail.
 */
#include "app/einstellungen.h"
#include "app/kommandozeile.h"
#include "app/konstanten.h"
#include "app/sprache.h"

#include <gtest/gtest.h>
#include <vector>

namespace kiv {
namespace {

TEST(Sprache, SystemSpracheAusLocaleNamen) {
    // The encoding suffix is dropped and the underscore becomes a hyphen, so "de_AT.UTF-8" yields
    // "de-AT".
    EXPECT_EQ(ersteSystemSprache({"de_AT.UTF-8", "de_AT", "de", "C"}), "de-AT");
    // "C", "C.UTF-8" and "POSIX" are skipped, and the "@euro" modifier is removed.
    EXPECT_EQ(ersteSystemSprache({"C.UTF-8", "C", "POSIX", "fr_FR@euro"}), "fr-FR");
    EXPECT_EQ(ersteSystemSprache({"C"}), "");
    EXPECT_EQ(ersteSystemSprache({}), "");
}

TEST(Sprache, EinstellungVorSystem) {
    struct Fall {
        std::optional<std::string> sprache;
        const char* system;
        bool englisch;
    };
    // The setting matches case-sensitively: only exact "en" or "de" wins. "EN", "DE", "", "es" or
    // no setting fall back to the system language, where any non-empty non-German language (even
    // "fr-FR") means English and an empty one means German.
    const std::vector<Fall> faelle = {
        {std::nullopt, "de-AT", false}, {std::nullopt, "fr-FR", true}, {std::nullopt, "", false},
        {"en", "de-DE", true},          {"de", "en-US", false},        {"EN", "de-DE", false},
        {"DE", "en-US", true},          {"", "en-GB", true},           {"es", "de", false},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(englischFuer(f.sprache, f.system), f.englisch)
            << f.sprache.value_or("<keine>") << " / " << f.system;
    EXPECT_FALSE(englischesSystem(""));
    EXPECT_TRUE(englischesSystem("en"));
}

TEST(Einstellungen, GeschuetzteSchluessel) {
    for (auto s : {"adresse", "instanz", "zertifikate", "start", "login", "loginFlow", "apiBasis",
                   "clouds", "aktiveRured", "ruredName"})
        EXPECT_TRUE(schluessel::istGeschuetzt(s)) << s;
    // "Adresse" shows the key check is case-sensitive.
    for (auto s : {"sprache", "hgFarbe", "menueleiste", "backupZiel", "Adresse", ""})
        EXPECT_FALSE(schluessel::istGeschuetzt(s)) << s;
}

TEST(Kommandozeile, HilfeUndVersionWerdenErkannt) {
    using A = std::vector<std::string_view>;
    struct Fall {
        A argumente;
        std::optional<Auskunft> gefragt;
    };
    // The first of "--help", "-h" or "--version" decides, "--" stops the scan, and only exact
    // option names count.
    const Fall faelle[] = {
        {{}, std::nullopt},
        {{"--autostart"}, std::nullopt},
        {{"--help"}, Auskunft::Hilfe},
        {{"-h"}, Auskunft::Hilfe},
        {{"--autostart", "--version"}, Auskunft::Version},
        {{"--version", "--help"}, Auskunft::Version},
        {{"--", "--help"}, std::nullopt},
        {{"--helpx"}, std::nullopt},
    };
    for (const auto& f : faelle) {
        std::string text;
        for (auto a : f.argumente)
            text += std::string(a) + " ";
        EXPECT_EQ(auskunftGefragt(f.argumente), f.gefragt) << text;
    }
}

TEST(Kommandozeile, ProfilIdIstJeOrdnerEigenUndEinGueltigerBusname) {
    const auto a = profilId("de.kiv.Rured", "/home/a/demo");
    EXPECT_EQ(a, profilId("de.kiv.Rured", "/home/a/demo"));
    EXPECT_NE(a, profilId("de.kiv.Rured", "/home/a/demo2"));
    EXPECT_NE(a, profilId("de.kiv.Rured", "/home/b/demo"));
    // A bus name element: letters, digits and "_", not led by a digit.
    const std::string_view vorn = "de.kiv.Rured.Profil_";
    ASSERT_TRUE(a.starts_with(vorn)) << a;
    // The suffix is always 16 lowercase hex digits derived from the folder, which keeps the
    // element a valid bus name.
    EXPECT_EQ(a.size(), vorn.size() + 16) << a;
    EXPECT_EQ(a.find_first_not_of("0123456789abcdef", vorn.size()), std::string::npos) << a;
}

TEST(Kommandozeile, TexteInBeidenSprachen) {
    EXPECT_EQ(auskunftText(Auskunft::Version, false, "kiv-rured"),
              "KIV Rured " + std::string(programmVersion) + "\n");
    const auto de = auskunftText(Auskunft::Hilfe, false, "/usr/bin/kiv-rured");
    const auto en = auskunftText(Auskunft::Hilfe, true, "kiv-rured");
    // The program name appears exactly as passed, with any full path kept.
    EXPECT_TRUE(de.starts_with("Aufruf: /usr/bin/kiv-rured")) << de;
    EXPECT_TRUE(en.starts_with("Usage: kiv-rured")) << en;
    for (const auto& text : {de, en})
        for (auto option : {"--autostart", "--help", "--version"})
            EXPECT_NE(text.find(option), std::string::npos) << option << " missing in\n" << text;
}

} // namespace
} // namespace kiv
