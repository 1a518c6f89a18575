// Terms written straight into the tables, holding markup, quotes, control
// characters and bytes that are not UTF-8, reach pages, links and JSON
// escaped: no markup of theirs survives, every page is valid UTF-8, and
// each link leads back to its term.
#include <regex>

#include "tests/web/web_fixture.h"

namespace {

const char* const kHostile[] = {
    "<script>alert(1)</script>",
    "</script><img src=x onerror=alert(2)>",
    "\"quoted\" 'single' & <b>bold</b>",
    "a\x01"
    "b\x1b[31mc\x7f",
    "bad\xff\xfe"
    "bytes",
    "slash/and?query#hash%20",
    "javascript:alert(3)",
};

std::string hex(const std::string& text) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

bool ascii(const std::string& text) {
  for (unsigned char c : text)
    if (c >= 0x80) return false;
  return true;
}

bool valid_utf8(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    std::size_t length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += length;
  }
  return true;
}

class Escaping : public WebTest {
 protected:
  void SetUp() override {
    WebTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    create_tables();
    add_term("top");
    for (const char* term : kHostile) {
      // The server's ASCII column hands bytes above 127 back as '?', which
      // then names no row; only the tool's column keeps them.
      if (!tool_layout() && !ascii(term)) continue;
      db->exec("INSERT INTO termy (Term) VALUES (X'" + hex(term) + "')");
    }
    // Every hostile term under top, so that pages list them as neighbours.
    const std::string id = tool_layout() ? "ID_Term" : "ID_Termu";
    const std::string columns =
        tool_layout() ? "(ID_TermGen, ID_TermSpec)" : "(ID_Termu1, ID_Termu2)";
    db->exec("INSERT INTO relacje " + columns + " SELECT g." + id + ", s." + id +
             " FROM termy g, termy s WHERE g.Term = 'top' AND s.Term <> 'top'");
    start();
  }

  // Checks a page: valid UTF-8, and no markup from a term.
  void check_page(const std::string& target, const std::string& page) {
    SCOPED_TRACE(target);
    EXPECT_TRUE(valid_utf8(page));
    for (const char* markup : {"<script>alert", "<img", "<b>bold", "\x1b", "\x01", "\x7f"}) {
      EXPECT_EQ(page.find(markup), std::string::npos) << markup << "\n" << page;
    }
    EXPECT_EQ(page.find("href=\"javascript:"), std::string::npos);
  }

  std::vector<std::string> links(const std::string& page) {
    std::vector<std::string> found;
    static const std::regex link("href=\"(/term/[^\"]*)\"");
    for (std::sregex_iterator it(page.begin(), page.end(), link), end; it != end; ++it) {
      found.push_back((*it)[1]);
    }
    return found;
  }
};

TEST_P(Escaping, PagesShowTermsWithoutTheirMarkup) {
  const std::string top = body("/term/top");
  check_page("/term/top", top);
  EXPECT_NE(top.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos) << top;
  EXPECT_NE(top.find("a<span class=\"byte\">\\x01</span>b<span class=\"byte\">\\x1B</span>[31mc"
                     "<span class=\"byte\">\\x7F</span>"),
            std::string::npos)
      << "control characters spelled out apart from the text";
  EXPECT_NE(top.find("&quot;quoted&quot;"), std::string::npos);

  std::vector<std::string> found = links(top);
  EXPECT_GE(found.size(), std::size(kHostile) - (tool_layout() ? 0 : 1));
  for (const std::string& link : found) {
    EXPECT_EQ(link.find_first_of("<>\"' "), std::string::npos) << link;
    check_page(link, body(link));
  }
  for (const char* target : {"/", "/index", "/search?q=a&mode=substring"}) {
    const std::string page = body(target);
    check_page(target, page);
  }
}

TEST_P(Escaping, JsonCarriesTheTextsAsStored) {
  std::set<std::string> strings = json_strings_hex(body("/api/v1/terms/top"));
  for (const char* term : kHostile) {
    if (!tool_layout() && !ascii(term)) continue;
    EXPECT_TRUE(strings.count(lower_hex(term))) << hex(term);
  }
  // A term with a slash, a question mark and a percent sign has its own
  // link, and its own reply.
  nlohmann::json slash = get_json("/api/v1/terms/" + url_encoded("slash/and?query#hash%20"));
  EXPECT_EQ(slash.at("term"), "slash/and?query#hash%20");
}

INSTANTIATE_TEST_SUITE_P(Layouts, Escaping, ::testing::Values("tool", "server"), layout_name);

}  // namespace
