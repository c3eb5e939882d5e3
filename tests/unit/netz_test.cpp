/*
 * Checks the network helpers with fixed inputs: trust-store keys and certificate fingerprints, the
 * rule for accepting a server certificate, form encoding, joining an API base with a path and
 * query, and sorting error codes into kinds. Each test calls free functions or a fresh NetzFehler
 * and compares literal results, so tests share no state and need no call order.
 */
#include "net/formular.h"
#include "net/netzfehler.h"
#include "net/vertrauen.h"

#include <gtest/gtest.h>
#include <vector>

namespace kiv {
namespace {

TEST(Vertrauen, EndpunktSchluesselMitKleinemHostUndPort) {
    // The host is lower-cased and the port follows a colon; an IPv6 host gets no brackets, so
    // "::1" with 8443 gives "::1:8443".
    EXPECT_EQ(endpunktSchluessel("Cloud.Example.COM", 443), "cloud.example.com:443");
    EXPECT_EQ(endpunktSchluessel("cloud", 80), "cloud:80");
    EXPECT_EQ(endpunktSchluessel("::1", 8443), "::1:8443");
}

TEST(Vertrauen, FingerabdruckInGrossenPaaren) {
    std::vector<std::uint8_t> digest(32);
    for (std::size_t i = 0; i < digest.size(); ++i)
        digest[i] = static_cast<std::uint8_t>(i * 8 + 10);
    std::string fp = fingerabdruckText(digest);
    // 32 bytes as two upper-case hex digits, joined by 31 colons, make 64 + 31 = 95 characters;
    // the bytes i * 8 + 10 begin 10, 18, 26, 34, which are 0A, 12, 1A, 22.
    EXPECT_EQ(fp.size(), 95u);
    EXPECT_EQ(fp.substr(0, 12), "0A:12:1A:22:");
    EXPECT_EQ(fp.find_first_of("abcdef"), std::string::npos);
}

TEST(Vertrauen, ListeNurAlsObjektAusTexten) {
    EXPECT_EQ(vertrauenslisteLesen(Json::parse(R"({"a:443":"AA","b:1":"BB"})")).size(), 2u);
    EXPECT_TRUE(vertrauenslisteLesen(std::nullopt).empty());
    // Anything but an object reads as an empty list, whether it is an array or no value at all.
    EXPECT_TRUE(vertrauenslisteLesen(Json::parse(R"(["a"])")).empty());
    EXPECT_TRUE(vertrauenslisteLesen(Json::parse(R"({"a:443":"AA","b:1":5})")).empty())
        << "one value of the wrong type makes the whole store unreadable";
}

TEST(Vertrauen, SystemZuerstPinNurBeiGleichheit) {
    struct Fall {
        bool system;
        std::optional<std::string> fp, pin;
        bool annehmen;
    };
    // The system verdict wins even without a fingerprint; otherwise fingerprint and pin must both
    // exist and match exactly, case included, so "AA:BB" against "aa:bb" is refused.
    const std::vector<Fall> faelle = {
        {true, std::nullopt, std::nullopt, true},
        {true, "AA", "BB", true},
        {false, "AA", "AA", true},
        {false, "AA", "BB", false},
        {false, "AA", std::nullopt, false},
        {false, std::nullopt, "AA", false},
        {false, "AA:BB", "aa:bb", false},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(zertifikatAnnehmen(f.system, f.fp, f.pin), f.annehmen)
            << f.system << " " << f.fp.value_or("-") << " " << f.pin.value_or("-");
}

TEST(Formular, AllesAusserUnreserviertWirdKodiert) {
    // Only letters, digits and ~ . _ - stay as they are; a space becomes %20 rather than +, and ü
    // is escaped per UTF-8 byte as %C3%BC.
    EXPECT_EQ(formularKodieren({{"token", "a b+c&d=e/ü~._-"}}),
              "token=a%20b%2Bc%26d%3De%2F%C3%BC~._-");
    EXPECT_EQ(formularKodieren({{"a", "1"}, {"b c", ""}}), "a=1&b%20c=");
    EXPECT_EQ(formularKodieren({}), "");
}

TEST(ApiAdresse, PfadVorDerAbfrageDerBasis) {
    struct Fall {
        const char *api, *pfad, *abfrage, *erwartet;
    } faelle[] = {
        {"https://c/api", "/backups", "", "https://c/api/backups"},
        {"https://c/api", "/benachrichtigungen", "seit=5",
         "https://c/api/benachrichtigungen?seit=5"},
        {"https://c/api?m=1", "/benachrichtigungen", "seit=5",
         "https://c/api/benachrichtigungen?m=1&seit=5"},
        {"https://c/api?m=1#x", "/backups", "", "https://c/api/backups?m=1"},
        {"https://c/api#x?y", "/backups", "seit=0", "https://c/api/backups?seit=0"},
        {"https://c/api?", "/backups", "", "https://c/api/backups"},
    };
    // The path goes after the base path but before the base query, and an extra query follows that
    // query after &. A fragment is dropped, a ? after # belongs to the fragment, and a bare
    // trailing ? leaves no ? at all.
    for (const auto& f : faelle)
        EXPECT_EQ(apiAdresse(f.api, f.pfad, f.abfrage), f.erwartet) << f.api;
}

TEST(NetzFehler, ArtenNachCode) {
    EXPECT_TRUE(NetzFehler(-1202, "x").zertifikat());
    EXPECT_TRUE(NetzFehler(-1200, "x").zertifikat());
    EXPECT_FALSE(NetzFehler(-1206, "x").zertifikat());
    EXPECT_TRUE(NetzFehler(-1003, "x").name());
    EXPECT_TRUE(NetzFehler(-1006, "x").name());
    EXPECT_FALSE(NetzFehler(-1004, "x").name());
    EXPECT_NE(netzFehlerText(-1001, true), netzFehlerText(-1001, false));
}

} // namespace
} // namespace kiv
