/*
 * Tests how a request path is resolved to a file inside a ui folder and answered: inhaltsTyp maps
 * the file ending to a content type, schemaDatei turns the raw path into the canonical file or
 * nothing, and schemaBeantworten reads that file into status, headers and body. The SchemaTest
 * fixture builds a fresh temporary tree for each test, with files and symbolic links both inside
 * and beside the ui folder, and deletes it afterwards, so tests may rewrite files freely.
 */
#include "bridge/schema_pfad.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

namespace kiv {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes exact, the NUL in the image data included; the temporary stream
// closes and flushes at the end of the statement.
void schreiben(const fs::path& datei, const std::string& inhalt) {
    std::ofstream(datei, std::ios::binary) << inhalt;
}

// A ui folder with neighbours that must never be served: a secret file
// beside it, a sibling folder whose name begins like it, and a link inside
// it that points out.
class SchemaTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string muster = (fs::temp_directory_path() / "kiv-schema-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in the buffer it is given, hence the string's own data; a
        // null result stops the set-up.
        ASSERT_NE(::mkdtemp(muster.data()), nullptr);
        // canonical resolves any links in the temporary path, so expected paths built from ui_
        // equal the canonical results.
        wurzel_ = fs::canonical(muster);
        ui_ = wurzel_ / "ui";
        fs::create_directories(ui_ / "sub");
        fs::create_directories(wurzel_ / "ui2");
        schreiben(wurzel_ / "geheim.txt", "geheim");
        schreiben(wurzel_ / "ui2" / "x.txt", "nachbar");
        schreiben(ui_ / "index.html", "<p>Start</p>");
        schreiben(ui_ / "a.css", "p{}");
        schreiben(ui_ / "Bild.JPG", std::string("\xff\xd8\0\xff", 4));
        schreiben(ui_ / "x.jpeg", "jpeg");
        schreiben(ui_ / "dateiA.txt", "A");
        schreiben(ui_ / "100%zz.css", "prozent");
        schreiben(ui_ / "sub" / "innen.js", "1;");
        // One link is relative and one absolute, both leading to geheim.txt outside ui; drin.css
        // stays inside ui, and verweis names the ui folder itself.
        fs::create_symlink("../geheim.txt", ui_ / "raus.css");
        fs::create_symlink(wurzel_ / "geheim.txt", ui_ / "raus-absolut.css");
        fs::create_symlink("a.css", ui_ / "drin.css");
        fs::create_symlink("ui", wurzel_ / "verweis");
    }
    // remove_all removes links themselves without following them, so each target is deleted
    // through its real path.
    void TearDown() override { fs::remove_all(wurzel_); }

    fs::path wurzel_;
    fs::path ui_;
};

TEST_F(SchemaTest, InhaltsTypNachEndung) {
    const std::vector<std::pair<const char*, const char*>> faelle = {
        {"a.html", "text/html; charset=utf-8"},
        {"a.HTML", "text/html; charset=utf-8"},
        {"a.js", "text/javascript; charset=utf-8"},
        {"a.css", "text/css; charset=utf-8"},
        {"a.svg", "image/svg+xml"},
        {"a.png", "image/png"},
        {"Bild.JPG", "image/jpeg"},
        {"a.jpg", "image/jpeg"},
        {"a.json", "application/json"},
        {"a.Woff2", "font/woff2"},
        {"a.jpeg", "application/octet-stream"},
        {"a.txt", "application/octet-stream"},
        {"ohne", "application/octet-stream"},
        {"archiv.tar.gz", "application/octet-stream"},
        {"ordner.js/datei", "application/octet-stream"},
        {"seite.css.html", "text/html; charset=utf-8"},
    };
    // Only the last ending counts, compared without case, and .jpeg is not in the table:
    // "seite.css.html" is html, "archiv.tar.gz" is octet-stream, and an ending on a folder, as in
    // "ordner.js/datei", is ignored.
    for (const auto& [datei, typ] : faelle)
        EXPECT_EQ(inhaltsTyp(datei), typ) << datei;
}

TEST_F(SchemaTest, PfadFuehrtNurZuDateienImOrdner) {
    // The expected file relative to the ui folder; "" means not found.
    const std::vector<std::pair<const char*, const char*>> faelle = {
        {"", "index.html"},
        {"/", "index.html"},
        {"//a.css", "a.css"},
        {"///sub/innen.js", "sub/innen.js"},
        {"/%2Fa.css", "a.css"},
        {"/./a.css", "a.css"},
        {"/sub/../a.css", "a.css"},
        {"/../ui/a.css", "a.css"},
        {"/Bild.JPG", "Bild.JPG"},
        {"/x.jpeg", "x.jpeg"},
        {"/datei%2541.txt", "dateiA.txt"},
        {"/datei%41.txt", "dateiA.txt"},
        {"/drin.css", "a.css"},
        // An escape that is not valid stays as it is, in either decoding.
        {"/100%zz.css", "100%zz.css"},
        {"/100%25zz.css", "100%zz.css"},
        // Out of the folder, however it is written.
        {"/../geheim.txt", ""},
        {"/sub/../../geheim.txt", ""},
        {"/%2e%2e/geheim.txt", ""},
        {"/%2E%2E%2Fgeheim.txt", ""},
        {"/..%2Fgeheim.txt", ""},
        {"/sub%2F..%2F..%2Fgeheim.txt", ""},
        {"/%252e%252e%252fgeheim.txt", ""},
        {"/%2F..%2F..%2Fgeheim.txt", ""},
        {"/../ui2/x.txt", ""},
        {"/raus.css", ""},
        {"/raus-absolut.css", ""},
        // Folders, missing files and NUL bytes.
        {"/sub", ""},
        {"/sub/", ""},
        {"/%2e", ""},
        {"/index.html/", ""},
        {"/fehlt.html", ""},
        {"/%00", ""},
        {"/index.html%00.css", ""},
        {"/index.html%2500.css", ""},
    };
    // The path is percent-decoded up to twice, so "%2541" becomes "%41" and then "A",
    // double-escaped dots and slashes still land outside, and "%2500" still yields a NUL. After
    // decoding, the file is resolved through "..", links included, and must lie inside ui by whole
    // path parts: "/../ui/a.css" is accepted, "/../ui2/x.txt" is not, and drin.css resolves to
    // a.css.
    for (const auto& [roh, erwartet] : faelle) {
        auto datei = schemaDatei(ui_, roh);
        if (*erwartet == '\0') {
            EXPECT_FALSE(datei) << roh << " gave " << datei->string();
        } else {
            ASSERT_TRUE(datei) << roh;
            EXPECT_EQ(*datei, ui_ / erwartet) << roh;
        }
    }
}

TEST_F(SchemaTest, OrdnerAngabeGleichwertig) {
    // A trailing slash or a link to the folder names the same folder; the
    // result is always the canonical file.
    for (const fs::path& ordner : {ui_, fs::path(ui_.string() + "/"), wurzel_ / "verweis"}) {
        EXPECT_EQ(schemaDatei(ordner, "/a.css"), ui_ / "a.css") << ordner;
        EXPECT_FALSE(schemaDatei(ordner, "/../geheim.txt")) << ordner;
    }
    // A folder that does not exist gives no file at all.
    EXPECT_FALSE(schemaDatei(wurzel_ / "fehlt", "/a.css"));
}

TEST_F(SchemaTest, ErfolgsAntwort) {
    const std::vector<std::tuple<const char*, const char*, std::string>> faelle = {
        {"/", "text/html; charset=utf-8", "<p>Start</p>"},
        {"/Bild.JPG", "image/jpeg", std::string("\xff\xd8\0\xff", 4)},
        {"/x.jpeg", "application/octet-stream", "jpeg"},
    };
    for (const auto& [roh, typ, koerper] : faelle) {
        auto antwort = schemaBeantworten(ui_, roh);
        EXPECT_EQ(antwort.status, 200) << roh;
        EXPECT_EQ(antwort.koerper, koerper) << roh;
        // Headers come in this order, and Content-Length counts the body's bytes, 4 for the image
        // with its NUL.
        const std::vector<std::pair<std::string, std::string>> kopf = {
            {"Content-Type", typ},
            {"Cache-Control", "no-store"},
            {"Content-Length", std::to_string(koerper.size())},
        };
        EXPECT_EQ(antwort.kopfzeilen, kopf) << roh;
    }
}

TEST_F(SchemaTest, DateiWirdJedesMalNeuGelesen) {
    schreiben(ui_ / "a.css", "");
    auto leer = schemaBeantworten(ui_, "/a.css");
    EXPECT_EQ(leer.status, 200);
    EXPECT_EQ(leer.koerper, "");
    // Index 2 is Content-Length, so the empty file reports "0"; the rewrite below must show up in
    // the next answer.
    EXPECT_EQ(leer.kopfzeilen.at(2).second, "0");
    schreiben(ui_ / "a.css", "body{}");
    EXPECT_EQ(schemaBeantworten(ui_, "/a.css").koerper, "body{}");
}

TEST_F(SchemaTest, NichtGefundenAntwort) {
    // Every kind of miss, whether missing file, folder, escape out, outside link or NUL, answers
    // alike: 404, empty body and only a text/plain Content-Type.
    for (const char* roh : {"/fehlt.html", "/sub", "/../geheim.txt", "/raus.css", "/%00"}) {
        auto antwort = schemaBeantworten(ui_, roh);
        EXPECT_EQ(antwort.status, 404) << roh;
        EXPECT_EQ(antwort.koerper, "") << roh;
        const std::vector<std::pair<std::string, std::string>> kopf = {
            {"Content-Type", "text/plain"}};
        EXPECT_EQ(antwort.kopfzeilen, kopf) << roh;
    }
}

} // namespace
} // namespace kiv
