// Faulty files: each reader names the line of the fault. And the lines that
// validation reports come from where the readers met each item.
#include <gtest/gtest.h>

#include "ontologie/exchange/formats.h"
#include "tests/exchange/memory_file.h"

namespace ontologie::exchange {
namespace {

TEST(Readers, NameTheLineOfTheFault) {
  struct Case {
    Format format;
    std::string text;
    unsigned line;
    std::string message;  // a part of it
  } cases[] = {
      {Format::TURTLE,
       "@prefix s: <http://www.w3.org/2004/02/skos/core#> .\n<u:a> s:broader\n"
       "<u:b> ;\n s:prefLabel \"x .\n",
       4, "string"},
      {Format::TURTLE, "<u:a> <u:p> <u:b> .\n\n<u:a> nope:x <u:c> .\n", 3, "nope"},
      {Format::NTRIPLES, "<u:a> <u:p> <u:b> .\n<u:a> <u:p> \"b\" \n", 3, ""},
      {Format::CSV, "kind,term\r\n", 1, "header"},
      {Format::CSV, "kind,term,broader\nconcept,\"a\",\nbroader,\"a\"\n", 3, "3 fields"},
      {Format::CSV, "kind,term,broader\nconcept,\"a\nb\",\nother,\"a\",\n", 4, "kind"},
      {Format::CSV, "kind,term,broader\n\nconcept,\"a\"x,\n", 3, "quoted field"},
      {Format::CSV, "kind,term,broader\nconcept,\"a,\n\n", 2, "not closed"},
      {Format::JSON, "{\"concepts\":[\n{\"term\":\"a\",\"broader\":[]},\n{\"term\":1}]}", 3,
       "number"},
      {Format::JSON, "{\"concepts\":[\n{\"term\":\"a\",\n\"broader\":[]]}", 3, "syntax error"},
      {Format::JSON, "{\"concepts\":[\n{\"broader\":[\"b\"]}\n]}", 2, "without \"term\""},
      {Format::JSON, "", 1, "unexpected end"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      exchangetest::read_text(c.format, c.text);
      ADD_FAILURE() << "read without an error";
    } catch (const InputError& e) {
      EXPECT_EQ(e.line(), c.line) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST(Readers, SkosLabelsLinksAndLines) {
  const std::string text =
      "@prefix skos: <http://www.w3.org/2004/02/skos/core#> .\n"
      "@prefix : <http://example.org/t/> .\n"
      ":a skos:prefLabel \"animal\" .\n"                   // 3
      ":a skos:narrower :b .\n"                            // 4
      ":c skos:broader :b , <http://example.org/t/b> .\n"  // 5, the same link twice
      ":b skos:prefLabel \"bird\", \"Vogel\"@de .\n"       // 6, the first label counts
      ":top skos:topConceptOf :scheme .\n";                // 7, labelled by its IRI
  Document doc = exchangetest::read_text(Format::TURTLE, text);
  std::vector<std::pair<std::string, unsigned>> terms;
  for (const SourceTerm& t : doc.terms) terms.push_back({t.text, t.line});
  EXPECT_EQ(terms, (std::vector<std::pair<std::string, unsigned>>{
                       {"animal", 3}, {"bird", 6}, {"c", 5}, {"top", 7}}));
  std::vector<std::string> relations;
  for (const SourceRelation& r : doc.relations)
    relations.push_back(doc.terms[r.general].text + ">" + doc.terms[r.specific].text + " " +
                        std::to_string(r.line));
  EXPECT_EQ(relations, (std::vector<std::string>{"animal>bird 4", "bird>c 5"}));
  // Read fast, the same items come without their lines.
  Document fast = exchangetest::read_text(Format::TURTLE, text, false);
  ASSERT_EQ(fast.terms.size(), 4u);
  EXPECT_EQ(fast.terms[1].text, "bird");
  EXPECT_EQ(fast.terms[1].line, 0u);
  EXPECT_EQ(fast.relations.size(), 2u);
}

TEST(Readers, EmptyDocumentsHoldNothing) {
  for (auto [format, text] : {std::pair{Format::TURTLE, ""},
                              {Format::NTRIPLES, "\n"},
                              {Format::CSV, "kind,term,broader\r\n"},
                              {Format::JSON, "{\"concepts\":[]}"}}) {
    Document doc = exchangetest::read_text(format, text);
    EXPECT_TRUE(doc.terms.empty() && doc.relations.empty()) << text;
  }
}

}  // namespace
}  // namespace ontologie::exchange
