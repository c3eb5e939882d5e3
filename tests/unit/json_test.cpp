/*
 * Checks the JSON and text helpers: jsonText writes compact JSON for scripts, jsonObjekt parses
 * strictly and accepts only objects, hex writes bytes as text, and the als* accessors read one
 * member of one type and treat any other type as missing.
 */
#include "base/text.h"
#include "store/json.h"

#include <gtest/gtest.h>
#include <vector>

namespace kiv {
namespace {

// An empty optional, null, or a value holding invalid UTF-8 anywhere, even nested inside an
// object, all give "null".
TEST(JsonText, FaelltAufNullZurueck) {
    EXPECT_EQ(jsonText(std::optional<Json>{}), "null");
    EXPECT_EQ(jsonText(Json()), "null");
    EXPECT_EQ(jsonText(Json("ab\xff")), "null") << "invalid UTF-8 must never reach a script";
    EXPECT_EQ(jsonText(Json::object({{"a", "\xc3"}})), "null");
}

// Output is compact with sorted keys; quotes and newlines are escaped, while "</script>" and
// non-ASCII letters are written as they are.
TEST(JsonText, GibtKompaktesJson) {
    EXPECT_EQ(jsonText(Json("clouds")), "\"clouds\"");
    EXPECT_EQ(jsonText(Json("a\"b\n</script>")), "\"a\\\"b\\n</script>\"");
    EXPECT_EQ(jsonText(Json(true)), "true");
    EXPECT_EQ(jsonText(Json(12)), "12");
    EXPECT_EQ(jsonText(Json::parse(R"({"b":[1,2],"a":{"x":null}})")),
              R"({"a":{"x":null},"b":[1,2]})");
    EXPECT_EQ(jsonText(Json("Grüße")), "\"Grüße\"");
}

// Whitespace around the object is fine; trailing text, comments, single quotes, invalid UTF-8 and
// any top-level value other than an object give nullopt.
TEST(JsonObjekt, NurObjekteStrengGelesen) {
    struct Fall {
        const char* eingabe;
        bool objekt;
    };
    const std::vector<Fall> faelle = {
        {R"({"a":1})", true},
        {R"(  {"a":[1,{"b":2}]} )", true},
        {"[1,2]", false},
        {"42", false},
        {"\"text\"", false},
        {"null", false},
        {"", false},
        {"{", false},
        {"{\"a\":1} x", false},
        {"{\"a\":1 /* c */}", false},
        {"{'a':1}", false},
        {"{\"a\":\"\xff\"}", false},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(jsonObjekt(f.eingabe).has_value(), f.objekt) << f.eingabe;
    // The view's length covers the NUL and what follows, so the bytes after the object count as
    // trailing text.
    EXPECT_FALSE(jsonObjekt(std::string_view("{\"a\":1}\0x", 9)));
}

// Each byte becomes two lowercase digits, and the separator goes only between bytes, so an empty
// input gives "".
TEST(Hex, ZweiZiffernJeByteMitTrenner) {
    const std::vector<std::uint8_t> bytes = {0x0a, 0xff, 0x00};
    EXPECT_EQ(hex(bytes, ":"), "0a:ff:00");
    EXPECT_EQ(hex(bytes), "0aff00");
    EXPECT_EQ(hex({}, ":"), "");
    EXPECT_EQ(hex(std::vector<std::uint8_t>{0x5}, ":"), "05");
}

// alsGanzzahl accepts whole floating-point values such as 7.0 but rejects 7.5, 1e30 and anything
// above INT64_MAX, even when it fits an unsigned 64-bit value. alsObjekt returns nullptr when the
// member is not an object, and every accessor gives nothing when the outer value is not an object.
TEST(Mitglieder, FalscherTypGiltAlsFehlend) {
    const Json o = Json::parse(
        R"({"t":"x","b":true,"i":7,"f":7.0,"g":7.5,"n":null,"o":{},"s":"7","gross":1e30,)"
        R"("max":9223372036854775807,"darueber":9223372036854775808,)"
        R"("u64":18446744073709551615})");
    EXPECT_EQ(alsText(o, "t"), "x");
    EXPECT_FALSE(alsText(o, "i"));
    EXPECT_FALSE(alsText(o, "fehlt"));
    EXPECT_EQ(alsBool(o, "b"), true);
    EXPECT_FALSE(alsBool(o, "t"));
    EXPECT_EQ(alsGanzzahl(o, "i"), 7);
    EXPECT_EQ(alsGanzzahl(o, "f"), 7);
    EXPECT_FALSE(alsGanzzahl(o, "g"));
    EXPECT_FALSE(alsGanzzahl(o, "s"));
    EXPECT_FALSE(alsGanzzahl(o, "n"));
    EXPECT_FALSE(alsGanzzahl(o, "gross"));
    EXPECT_EQ(alsGanzzahl(o, "max"), INT64_MAX);
    EXPECT_FALSE(alsGanzzahl(o, "darueber")) << "must not wrap to a negative number";
    EXPECT_FALSE(alsGanzzahl(o, "u64"));
    EXPECT_NE(alsObjekt(o, "o"), nullptr);
    EXPECT_EQ(alsObjekt(o, "t"), nullptr);
    EXPECT_FALSE(alsText(Json::array(), "t")) << "not an object at all";
}

} // namespace
} // namespace kiv
