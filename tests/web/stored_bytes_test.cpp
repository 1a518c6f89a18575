// Every stored term comes back byte for byte, whatever the bytes and the
// term column's character set: in the JSON (each byte that is not UTF-8 as
// a lone surrogate escape, which Python's surrogateescape turns back into
// the byte), in the exports, and as the link that finds its page and its
// reply again. Only a database that cannot serve says 503.
#include <set>

#include "tests/web/web_fixture.h"

namespace {

// Stray bytes, a UTF-8 character, a control character, and plain text.
const std::vector<std::string> kTerms = {"caf\xE9", "bad\xFF\xFE", "caf\xC3\xA9", "a\x01z",
                                         "plain"};

bool utf8(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    unsigned char c = text[i];
    std::size_t length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += length;
  }
  return true;
}

// The layouts with term columns of three character sets: the tool's latin1
// and the server's with latin1 take every byte; a UTF-8 column only text.
struct Column {
  const char* layout;
  const char* definition;
};

class StoredBytes : public WebTest {
 protected:
  void SetUp() override {
    WebTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    create_tables();
  }

  // The term column made of `definition`, kTerms that it holds stored
  // under top, and the service started.
  void fill(const std::string& definition) {
    db->exec("ALTER TABLE termy MODIFY Term " + definition);
    // The search's column of lower case follows the column's new type.
    make_search_index();
    add_term("top");
    for (const std::string& term : kTerms) {
      if (!holds(term)) continue;
      db->exec("INSERT INTO termy (Term) VALUES (X'" + lower_hex(term) + "')");
    }
    const std::string id = tool_layout() ? "ID_Term" : "ID_Termu";
    const std::string columns =
        tool_layout() ? "(ID_TermGen, ID_TermSpec)" : "(ID_Termu1, ID_Termu2)";
    db->exec("INSERT INTO relacje " + columns + " SELECT g." + id + ", s." + id +
             " FROM termy g, termy s WHERE g.Term = 'top' AND s.Term <> 'top'");
    start();
  }

  bool holds(const std::string& term) const { return !utf8_column_ || utf8(term); }

  int status(const std::string& target) {
    httplib::Result r = http_get(service->port(), target);
    return r ? r->status : -1;
  }

  bool utf8_column_ = false;
};

TEST_P(StoredBytes, EveryByteComesBackAndFindsItsTerm) {
  fill(tool_layout() ? "VARCHAR(60) CHARACTER SET latin1 NOT NULL DEFAULT ''"
                     : "VARCHAR(78) CHARACTER SET latin1 COLLATE latin1_bin NOT NULL");
  std::set<std::string> expected;
  for (const std::string& term : kTerms) expected.insert(lower_hex(term));
  std::set<std::string> narrower = json_strings_hex(body("/api/v1/terms/top"));
  narrower.erase(lower_hex("top"));
  EXPECT_EQ(narrower, expected);
  for (const std::string& term : kTerms) {
    SCOPED_TRACE(lower_hex(term));
    const std::string key = url_encoded(term);
    std::set<std::string> reply = json_strings_hex(body("/api/v1/terms/" + key));
    EXPECT_TRUE(reply.count(lower_hex(term))) << "the term's own reply names it";
    EXPECT_EQ(status("/term/" + key), 200);
    EXPECT_TRUE(json_strings_hex(body("/api/v1/search?mode=prefix&q=" + url_encoded(term)))
                    .count(lower_hex(term)));
  }
  // The UTF-8 term's JSON is as before, text as itself.
  EXPECT_NE(body("/api/v1/terms/top").find("\"caf\xC3\xA9\""), std::string::npos);
  // The API's document tells a client of the escapes, with this reply's.
  const std::string described = nlohmann::json::parse(body("/api/v1/openapi.json"))
                                    .at("components")
                                    .at("schemas")
                                    .at("Term")
                                    .at("description");
  EXPECT_NE(described.find("\\udc80 to \\udcff"), std::string::npos) << described;
  EXPECT_NE(described.find("63 61 66 E9 come as \"caf\\udce9\""), std::string::npos);
  EXPECT_NE(body("/api/v1/terms/caf%E9").find("\"caf\\udce9\""), std::string::npos);

  // The exports, where the format allows.
  std::set<std::string> exported = json_strings_hex(body("/api/v1/export?format=json"));
  for (const std::string& term : kTerms)
    EXPECT_TRUE(exported.count(lower_hex(term))) << lower_hex(term);
  const std::string csv = body("/api/v1/export?format=csv");
  for (const std::string& term : kTerms)
    EXPECT_NE(csv.find("concept,\"" + term + "\","), std::string::npos) << lower_hex(term);
  const std::string ntriples = body("/api/v1/export?format=ntriples");
  // Its IRI keeps the bytes; the document stays text.
  EXPECT_NE(ntriples.find("caf%E9>"), std::string::npos) << ntriples;
  EXPECT_TRUE(utf8(ntriples));

  // And the command line, as stored.
  std::string terms;
  for (const std::string& term :
       {std::string("a\x01z"), std::string("bad\xFF\xFE"), std::string("caf\xC3\xA9"),
        std::string("caf\xE9"), std::string("plain"), std::string("top")})
    terms += term + "\n";
  EXPECT_EQ(output({"terms"}), terms);
}

// The record of changes keeps the bytes too: its API gives each term's
// bytes, a rename's both texts, and finds the entries by them; its pages
// link each term by its bytes.
TEST_P(StoredBytes, TheRecordOfChangesGivesTheBytes) {
  fill(tool_layout() ? "VARCHAR(60) CHARACTER SET latin1 NOT NULL DEFAULT ''"
                     : "VARCHAR(78) CHARACTER SET latin1 COLLATE latin1_bin NOT NULL");
  ASSERT_EQ(run({"history", "enable"}).status, 0);
  db->exec("UPDATE termy SET Term = X'" + lower_hex("bad\xFF\xFE\x80") + "' WHERE Term = X'" +
           lower_hex("bad\xFF\xFE") + "'");
  std::set<std::string> all = json_strings_hex(body("/api/v1/changes"));
  for (const std::string& term : kTerms) EXPECT_TRUE(all.count(lower_hex(term))) << lower_hex(term);
  std::set<std::string> renamed =
      json_strings_hex(body("/api/v1/changes?term=" + url_encoded("bad\xFF\xFE\x80")));
  EXPECT_TRUE(renamed.count(lower_hex("bad\xFF\xFE"))) << "the rename's old text";
  EXPECT_TRUE(renamed.count(lower_hex("bad\xFF\xFE\x80")));
  const std::string page = body("/changes?term=" + url_encoded("caf\xE9"));
  EXPECT_NE(page.find("/term/" + url_encoded("caf\xE9") + "\""), std::string::npos) << page;
}

// A UTF-8 column holds no stray byte: looking such bytes up finds nothing
// (404, never 503), and a prefix cut in the middle of a character still
// finds the terms that begin with it.
TEST_P(StoredBytes, BytesAColumnCannotHoldAreNoTermRatherThanAnOutage) {
  utf8_column_ = true;
  fill(tool_layout() ? "VARCHAR(60) CHARACTER SET utf8mb4 NOT NULL DEFAULT ''"
                     : "VARCHAR(78) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NOT NULL");
  for (const char* target : {"/api/v1/terms/caf%E9", "/term/caf%E9", "/api/v1/terms/caf%E9/paths",
                             "/api/v1/common?a=caf%E9&b=top"}) {
    EXPECT_EQ(status(target), 404) << target;
  }
  EXPECT_EQ(status("/api/v1/terms/caf%C3%A9"), 200);
  EXPECT_TRUE(json_strings_hex(body("/api/v1/search?mode=prefix&q=caf%C3"))
                  .count(lower_hex("caf\xC3\xA9")));
  EXPECT_TRUE(
      json_strings_hex(body("/api/v1/terms?prefix=caf%C3")).count(lower_hex("caf\xC3\xA9")));
  EXPECT_EQ(
      json_strings_hex(body("/api/v1/search?mode=prefix&q=caf%E9")).count(lower_hex("caf\xC3\xA9")),
      0u);
  testsupport::ProcessResult missing = run({"broader", "caf\xE9"});
  EXPECT_EQ(missing.status, 1) << missing.err;
}

INSTANTIATE_TEST_SUITE_P(Layouts, StoredBytes, ::testing::Values("tool", "server"), layout_name);

}  // namespace
