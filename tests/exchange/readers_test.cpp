// Faulty files: each reader names the line of the fault. And the lines that
// validation reports come from where the readers met each item.
#include <gtest/gtest.h>

#include "ontologie/exchange/formats.h"
#include "ontologie/exchange/input_limits.h"
#include "ontologie/exchange/text_quote.h"
#include "tests/exchange/memory_file.h"

namespace ontologie::exchange {
namespace {

// A faulty file and what its reader must say of it.
struct Fault {
  Format format;
  std::string text;
  // Counted from 1, as in the messages.
  unsigned line;
  // An empty part is found in every message, so such a case checks just the line and the length.
  std::string message;  // a part of it
};

// The reader refuses the text at the fault's line, with its words, in a
// message that echoes no more than a prefix of what it read.
void expect_refused(const Fault& fault) {
  // Some of the texts are very long, so the trace shows no more than their start.
  SCOPED_TRACE(fault.text.substr(0, 60));
  try {
    exchangetest::read_text(fault.format, fault.text);
    // Reached only if nothing was thrown. An exception of another type is not caught here and
    // fails the test as well.
    ADD_FAILURE() << "read without an error";
  } catch (const InputError& e) {
    // The line is carried apart from the message, so it can be compared as a number.
    EXPECT_EQ(e.line(), fault.line) << e.what();
    EXPECT_NE(std::string(e.what()).find(fault.message), std::string::npos) << e.what();
    EXPECT_LT(std::string(e.what()).size(), 200u) << "the message echoes a prefix only";
  }
}

TEST(Readers, NameTheLineOfTheFault) {
  const Fault cases[] = {
      {Format::TURTLE,
       "@prefix s: <http://www.w3.org/2004/02/skos/core#> .\n<u:a> s:broader\n"
       "<u:b> ;\n s:prefLabel \"x .\n",
       4, "string"},
      {Format::TURTLE, "<u:a> <u:p> <u:b> .\n\n<u:a> nope:x <u:c> .\n", 3, "nope"},
      // The fault is at the end of the last line, not on the line after it.
      {Format::NTRIPLES, "<u:a> <u:p> <u:b> .\n<u:a> <u:p> \"b\" \n", 2, ""},
      {Format::TURTLE, "<u:a> <u:p> <u:b> .\n<u:a> <u:p> \n\n", 2, ""},
      {Format::CSV, "kind,term\r\n", 1, "header"},
      {Format::CSV, "kind,term,broader\nconcept,\"a\",\nbroader,\"a\"\n", 3, "3 fields"},
      {Format::CSV, "kind,term,broader\nconcept,\"a\nb\",\nother,\"a\",\n", 4, "kind"},
      {Format::CSV, "kind,term,broader\n\nconcept,\"a\"x,\n", 3, "quoted field"},
      {Format::CSV, "kind,term,broader\nconcept,\"a,\n\n", 2, "not closed"},
      {Format::CSV, "kind,term,broader\nconcept,\"a\",\nconcept,\"b\",\"a\"\n", 3,
       "leave broader empty"},
      {Format::JSON, "{\"concepts\":[\n{\"term\":\"a\",\"broader\":[]},\n{\"term\":1}]}", 3,
       "number"},
      {Format::JSON, "{\"concepts\":[\n{\"term\":\"a\",\n\"broader\":[]]}", 3, "syntax error"},
      {Format::JSON, "{\"concepts\":[\n{\"broader\":[\"b\"]}\n]}", 2, "without \"term\""},
      {Format::JSON, "", 1, "unexpected end"},
  };
  for (const Fault& fault : cases) expect_refused(fault);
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
  // The third argument turned off the lines, so they are 0, which no real line is; terms, their
  // order and the merging of the repeated link stay as before.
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
    // For CSV the header line is still needed; a file without it is refused, not empty.
    Document doc = exchangetest::read_text(format, text);
    EXPECT_TRUE(doc.terms.empty() && doc.relations.empty()) << text;
  }
}

// What no reader may hold without bound is refused where the limit is
// passed, with its line: nesting, lines, tokens, terms, NUL bytes.
// A message says what is wrong in words and shows the file's bytes escaped:
// no raw byte of the file reaches the terminal, and the end of the file is
// not taken for a character.
TEST(Readers, MessagesShowTheFilesBytesEscaped) {
  const Fault cases[] = {
      {Format::JSON, "\xFF", 1, "last read: \"\\xFF\""},
      {Format::JSON, "{\"concepts\":[\n{\"term\":\"a\xFF\"}]}", 2, "\"\\\"a\\xFF\""},
      {Format::TURTLE, "<u:a> <u:p> <u:b> .\n<u:a> <u:p> <u:ab", 2, "the file ends inside an IRI"},
      {Format::NTRIPLES, "<u:a> <u:p> <u:ab", 1, "the file ends inside an IRI"},
      {Format::TURTLE, "@prefix s: <http://www.w3.org/2004/02/sk", 1,
       "the file ends inside an IRI"},
  };
  for (const Fault& fault : cases) {
    expect_refused(fault);
    try {
      exchangetest::read_text(fault.format, fault.text);
    } catch (const InputError& e) {
      for (unsigned char c : std::string(e.what())) EXPECT_TRUE(c >= 32 && c < 127) << e.what();
    }
  }
}

// What no reader may hold without bound is refused where the limit is
// passed, with its line: nesting, lines, tokens, terms, NUL bytes.
TEST(Readers, RefuseWhatPassesTheLimits) {
  const std::string skos = "@prefix s: <http://www.w3.org/2004/02/skos/core#> .\n";
  const std::string vocabulary_label = "http://www.w3.org/2004/02/skos/core#prefLabel";
  // One byte more than allowed, so these cases fail if a limit is off by one.
  const std::string big(limits::kTokenBytes + 1, 'a');
  // This is too long for a term but short enough for a token or field, so it reaches the check on
  // terms.
  const std::string term(limits::kTermBytes + 1, 'a');
  auto nested = [](unsigned levels, const std::string& open, const std::string& close) {
    std::string text = "<u:a> <u:p>\n";
    for (unsigned i = 0; i < levels; ++i) text += open;
    text += "<u:b>";
    for (unsigned i = 0; i < levels; ++i) text += close;
    return text + " .\n";
  };
  // Texts with NUL bytes are built with a length, since a plain literal would end at the first
  // one. The text that is not UTF-8 arrives in three ways: as raw bytes in a field, through %97 in
  // an IRI that gives a term its name, and as an encoded surrogate, which UTF-8 forbids although
  // its bytes have the right shape.
  const Fault cases[] = {
      {Format::TURTLE, nested(20000, "[ <u:p> ", " ]"), 2, "nested deeper than 1000"},
      {Format::TURTLE, nested(20000, "(", ")"), 2, "nested deeper than 1000"},
      {Format::TURTLE, "<u:a> <u:p> \"" + big + "\" .\n", 1, "token longer"},
      {Format::TURTLE, "\n<u:" + big + "> <u:p> <u:b> .\n", 2, "token longer"},
      {Format::TURTLE, "<u:a> <u:p> <u:b> .\n<u:a> <u:p> '''" + big + "''' .\n", 2, "token longer"},
      {Format::NTRIPLES, "<u:a> <u:p> <u:b> .\n<u:a> <u:p> \"" + big + "\" .\n", 2, "token longer"},
      {Format::TURTLE, "# " + std::string(limits::kLineBytes, ' ') + "\n", 1, "line longer"},
      {Format::TURTLE, skos + "<u:a> s:prefLabel \"" + term + "\" .\n", 2, "longer than 4096"},
      {Format::TURTLE, "\n" + std::string(100, '\0'), 2, "NUL byte"},
      {Format::NTRIPLES, std::string(1000, '\0'), 1, "NUL byte"},
      {Format::CSV, "kind,term,broader\nconcept,\"" + big + "\",\n", 2, "field longer"},
      {Format::CSV, "kind,term,broader\nconcept," + big + ",\n", 2, "field longer"},
      {Format::CSV, "kind,term,broader\nconcept,\"" + term + "\",\n", 2, "longer than 4096"},
      {Format::CSV, std::string("kind,term,broader\n\nconcept,\"a") + '\0' + "\",\n", 3,
       "NUL byte"},
      {Format::JSON, "{\"concepts\":[\n{\"term\":\"" + big + "\"}]}", 2, "longer than 65536"},
      {Format::JSON, "{\"concepts\":[\n" + std::string(big.size(), '7') + "]}", 2,
       "longer than 65536"},
      {Format::JSON, "{\"concepts\":[\n{\"term\":\"" + term + "\"}]}", 2, "longer than 4096"},
      {Format::JSON, std::string(1000, '\0'), 1, ""},
      // Every writer encodes characters: a stray byte would come back changed.
      {Format::CSV, "kind,term,broader\nconcept,\"caf\xC7\xC7\",\n", 2, "not UTF-8"},
      {Format::TURTLE, "\n<u:a%97b> a <http://www.w3.org/2004/02/skos/core#Concept> .\n", 2,
       "not UTF-8"},
      {Format::NTRIPLES, "<u:a> <" + vocabulary_label + "> \"\xED\xA0\x80\" .\n", 1, "not UTF-8"},
  };
  // As all of these go through expect_refused, the messages must also stay under 200 bytes, even
  // for the longest tokens.
  for (const Fault& fault : cases) expect_refused(fault);
  // Just within the limits, the same shapes are read.
  for (auto [open, close] : {std::pair{"[ <u:p> ", " ]"}, {"(", ")"}})
    EXPECT_EQ(
        exchangetest::read_text(Format::TURTLE, nested(limits::kNesting, open, close)).terms.size(),
        0u);
  // Exactly kTermBytes is still accepted, the other side of the case with one byte more.
  EXPECT_EQ(exchangetest::read_text(Format::CSV, "kind,term,broader\nconcept,\"" +
                                                     std::string(limits::kTermBytes, 'a') + "\",\n")
                .terms.size(),
            1u);
}

TEST(Readers, ASecondLabelIsNamedInAWarning) {
  // Another concept stands between the two labels of <u:b>, so the reader has to remember the
  // first label beyond the statement that gave it.
  Document doc = exchangetest::read_text(
      Format::TURTLE,
      "@prefix s: <http://www.w3.org/2004/02/skos/core#> .\n<u:b> s:prefLabel \"bird\" .\n"
      "<u:c> s:prefLabel \"cat\" .\n<u:b> s:prefLabel \"Vogel\"@de .\n");
  ASSERT_EQ(doc.terms.size(), 2u);
  EXPECT_EQ(doc.terms[0].text, "bird");
  ASSERT_EQ(doc.warnings.size(), 1u);
  EXPECT_EQ(doc.warnings[0].line, 4u);
  EXPECT_EQ(doc.warnings[0].message,
            "a second skos:prefLabel \"Vogel\"@de is ignored; the term is \"bird\"");
}

TEST(Readers, EchoedTextsAreCutToAPrefixAndTheirLength) {
  EXPECT_EQ(exchange::quoted("a\"b"), "\"a\\\"b\"");
  // A text of exactly kEchoBytes is shown whole, without dots or a length.
  EXPECT_EQ(exchange::quoted(std::string(limits::kEchoBytes, 'x')),
            "\"" + std::string(limits::kEchoBytes, 'x') + "\"");
  // The count after the dots is the length of the whole text, not of the part shown.
  EXPECT_EQ(exchange::quoted(std::string(100000000, 'x')),
            "\"" + std::string(limits::kEchoBytes, 'x') + "...\" (100000000 bytes)");
}

}  // namespace
}  // namespace ontologie::exchange
