// Every format writes the same ontology, and every readable one gives back
// exactly its terms and relations, the empty term, a self-relation, a cycle
// and texts that need escaping included.
#include "ontologie/exchange/formats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>
#include <utility>

#include "ontologie/exchange/iri.h"
#include "ontologie/exchange/skos_writer.h"
#include "tests/exchange/memory_file.h"
#include "tests/support/process.h"

namespace ontologie::exchange {
namespace {

using Pair = std::pair<std::string, std::string>;  // general, specific

// An ontology brought to two sets, so that comparing two of them ignores order and repeats. What
// was sent to a writer and what a reader or script got back are both put in this form. A
// relation's specific term must also be in terms, because send() finds relations only by way of
// their specific term.
struct Sample {
  std::set<std::string> terms;
  std::set<Pair> relations;
};

// Terms in bytewise order with sorted generalisations, as an export sends them.
void send(const Sample& sample, ConceptSink& sink) {
  // A std::set of strings iterates in order of unsigned bytes, which gives the bytewise order. For
  // each term the relations are searched for those where it is the specific one: "cat" in kSample
  // is sent with {"", "animal"}, "lone" with an empty list.
  for (const std::string& term : sample.terms) {
    std::vector<std::string> broader;
    for (const Pair& rel : sample.relations)
      if (rel.second == term) broader.push_back(rel.first);
    std::sort(broader.begin(), broader.end());
    sink.concept_of(term, broader);
  }
  // Comes once, after the last concept: the sink cannot tell by itself that no more follow, and
  // JSON for one still has its brackets to close.
  sink.finish();
}

std::string written(Format format, const Sample& sample) {
  // The writer is made and destroyed inside the callback, so it does not outlive the stream it
  // refers to.
  return exchangetest::captured([&](std::ostream& out) {
    auto writer = make_writer(format, kDefaultBaseUri, out);
    send(sample, *writer);
  });
}

Sample as_sample(const Document& doc) {
  Sample sample;
  for (const SourceTerm& t : doc.terms) sample.terms.insert(t.text);
  // A relation of a Document holds positions in doc.terms, not texts, so both ends are looked up
  // there.
  for (const SourceRelation& r : doc.relations)
    sample.relations.insert({doc.terms[r.general].text, doc.terms[r.specific].text});
  return sample;
}

// "lone" has no relation and comes back only if terms are written for themselves. "cat" has the
// empty term as one of two generalisations, so an empty broader text must stay distinct from
// having none.
const Sample kSample = {
    {"", "animal", "cat", "loop1", "loop2", "me", "Odd \"\\text\", with \n and \xC3\xA9", "lone"},
    {{"animal", "cat"},
     {"", "cat"},
     {"loop1", "loop2"},
     {"loop2", "loop1"},
     {"me", "me"},
     {"Odd \"\\text\", with \n and \xC3\xA9", "animal"}}};

TEST(Formats, EveryReadableFormatGivesBackWhatItWrote) {
  // DOT is left out because import does not read it.
  for (Format format : {Format::TURTLE, Format::NTRIPLES, Format::CSV, Format::JSON}) {
    SCOPED_TRACE(format_name(format));
    const std::string text = written(format, kSample);
    Sample back = as_sample(exchangetest::read_text(format, text));
    EXPECT_EQ(back.terms, kSample.terms);
    EXPECT_EQ(back.relations, kSample.relations);
  }
}

TEST(Formats, TurtleNamesEveryConceptByItsEncodedText) {
  // The pair is (general, specific), so "a b" stands below "cat": "cat" is a top concept and "a b"
  // must not be one.
  const std::string text = written(Format::TURTLE, {{"", "a b", "cat"}, {{"cat", "a b"}}});
  for (const char* expected :
       {"@prefix kb: <urn:ontologie:kb/> .", "<urn:ontologie:kb>\n\ta skos:ConceptScheme",
        "<urn:ontologie:kb/~>\n\ta skos:Concept", "skos:prefLabel \"\"", "<urn:ontologie:kb/a%20b>",
        "skos:broader kb:cat", "skos:hasTopConcept kb:cat", "skos:topConceptOf <urn:ontologie:kb>"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << " in\n" << text;
  // Looked for in both spellings, the full IRI and the prefixed name, since either would make "a
  // b" a top concept.
  EXPECT_EQ(text.find("hasTopConcept <urn:ontologie:kb/a%20b>"), std::string::npos) << text;
  EXPECT_EQ(text.find("hasTopConcept kb:a"), std::string::npos) << text;
}

// A text that is not UTF-8 keeps its bytes in its IRI; its label, which
// holds characters, shows the stray byte as U+FFFD in every RDF syntax.
TEST(Formats, RdfLabelsOfBytesThatAreNotUtf8AreCharacters) {
  const Sample sample = {{"bad\xFF", "caf\xC3\xA9"}, {}};
  const std::string turtle = written(Format::TURTLE, sample);
  EXPECT_NE(turtle.find("<urn:ontologie:kb/bad%FF>"), std::string::npos) << turtle;
  EXPECT_NE(turtle.find("\"bad\xEF\xBF\xBD\""), std::string::npos) << turtle;
  EXPECT_NE(turtle.find("\"caf\xC3\xA9\""), std::string::npos) << turtle;
  const std::string triples = written(Format::NTRIPLES, sample);
  EXPECT_NE(triples.find("\"bad\\uFFFD\""), std::string::npos) << triples;
}

TEST(Formats, CsvAndDotLookAsDocumented) {
  Sample sample = {{"", "cat"}, {{"", "cat"}}};
  // A concept row leaves its third field bare, while the broader row quotes the empty term as "",
  // so the two differ in the bytes.
  EXPECT_EQ(written(Format::CSV, sample),
            "kind,term,broader\r\nconcept,\"\",\r\nconcept,\"cat\",\r\nbroader,\"cat\",\"\"\r\n");
  // An edge runs from the general term to the specific one, and a quote inside a name gets a
  // backslash.
  EXPECT_EQ(written(Format::DOT, {{"a\"b", "c"}, {{"a\"b", "c"}}}),
            "digraph ontologie {\n  node [shape=box];\n  \"a\\\"b\";\n  \"c\";\n"
            "  \"a\\\"b\" -> \"c\";\n}\n");
  EXPECT_EQ(written(Format::JSON, sample),
            "{\"concepts\":[\n{\"term\":\"\",\"broader\":[]},\n"
            "{\"term\":\"cat\",\"broader\":[\"\"]}\n]}\n");
}

// Python's csv module, as a spreadsheet user's script would read the file.
TEST(Formats, PythonsCsvModuleReadsEveryTermAndRelation) {
  // The CSV goes in on standard input. newline='' stops Python from translating line ends, so the
  // \n inside the "Odd" term reaches the csv module as it was written.
  testsupport::ProcessResult r = testsupport::run_program(
      {"/usr/bin/python3", "-c",
       "import csv, io, json, sys\n"
       "f = io.TextIOWrapper(sys.stdin.buffer, encoding='utf-8', newline='')\n"
       "print(json.dumps(list(csv.reader(f))))\n"},
      written(Format::CSV, kSample));
  // ASSERT rather than EXPECT: after a failed run the output need not be JSON, and parsing it
  // would throw and hide the message.
  ASSERT_EQ(r.status, 0) << r.err;
  auto rows = nlohmann::json::parse(r.out).get<std::vector<std::vector<std::string>>>();
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0], (std::vector<std::string>{"kind", "term", "broader"}));
  Sample back;
  for (size_t i = 1; i < rows.size(); ++i) {
    ASSERT_EQ(rows[i].size(), 3u);
    if (rows[i][0] == "concept") back.terms.insert(rows[i][1]);
    // A broader row names the specific term first and the general one second, the reverse of Pair,
    // hence the swap.
    if (rows[i][0] == "broader") back.relations.insert({rows[i][2], rows[i][1]});
  }
  EXPECT_EQ(back.terms, kSample.terms);
  EXPECT_EQ(back.relations, kSample.relations);
}

TEST(Iri, EncodingKeepsUnreservedCharactersAndRoundTrips) {
  struct Case {
    std::string text, encoded;
  } cases[] = {{"", ""},
               {"cat", "cat"},
               {"A-z_0.9~", "A-z_0.9~"},
               {"a b/c#d%", "a%20b%2Fc%23d%25"},
               {"\xC3\xA9\n", "%C3%A9%0A"}};
  // Bytes are encoded one by one with uppercase digits: the two bytes of \xC3\xA9 become %C3%A9.
  for (const Case& c : cases) {
    EXPECT_EQ(percent_encode(c.text), c.encoded);
    EXPECT_EQ(percent_decode(c.encoded), c.text);
  }
  // A percent sign without two hexadecimal digits after it stays as it is.
  EXPECT_EQ(percent_decode("100%"), "100%");
  EXPECT_EQ(percent_decode("%4"), "%4");
  EXPECT_EQ(percent_decode("%zz"), "%zz");
}

// A term's segment is never empty or a dot segment, which clients would
// drop or resolve away, and names the term again; the segments that
// spell the few marked texts without their tilde name those texts too.
TEST(Iri, TermSegmentsSurviveEveryClientAndNameTheirTerm) {
  // The empty text, "." and "..", with or without tildes after them, get one more tilde. "~" must
  // become "~~", since "~" already stands for the empty term; "..." and "~." are no such texts and
  // stay unmarked.
  struct Case {
    std::string term, segment;
  } cases[] = {{"", "~"},         {".", ".~"},       {"..", "..~"},        {"~", "~~"},
               {".~", ".~~"},     {"..~~", "..~~~"}, {"...", "..."},       {"~.", "~."},
               {".a", ".a"},      {"a/b", "a%2Fb"},  {"?#%", "%3F%23%25"}, {"cat", "cat"},
               {"\xFF.", "%FF."}, {"a b", "a%20b"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    EXPECT_EQ(term_segment(c.term), c.segment);
    EXPECT_EQ(segment_term(c.segment), c.term);
    EXPECT_EQ(last_segment(concept_iri("urn:x:y/", c.term)), c.term);
  }
  // These segments carry no tilde, so they are only percent-decoded: "%2E" names ".".
  for (const char* segment : {"", ".", "..", "%2E", "%2e%2E"}) {
    EXPECT_EQ(segment_term(segment), percent_decode(segment)) << segment;
  }
  // An encoded tilde counts as the mark just as a bare one does.
  EXPECT_EQ(segment_term(".%7E"), ".");
  EXPECT_EQ(concept_iri("http://h/term/", ".."), "http://h/term/..~");
  // The scheme's IRI drops a final slash of the base but keeps a final "#".
  EXPECT_EQ(scheme_iri("http://h/term/"), "http://h/term");
  EXPECT_EQ(scheme_iri("http://h/vocab#"), "http://h/vocab#");
}

TEST(Iri, ASchemeIsALetterThenSchemeCharactersUpToTheColon) {
  const struct {
    const char* iri;
    bool absolute;
  } cases[] = {
      {"http://example.org/", true},
      {"urn:x", true},
      {"a+b-c.d:", true},
      {"x1:", true},
      {"", false},
      {":x", false},
      {"1a:x", false},
      {"a_b:x", false},
      {"example.org/a", false},
      {"#frag", false},
      {"a b:x", false},
  };
  // A colon alone is not enough: "1a:x" starts with a digit and "a_b:x" has an underscore before
  // it. Nothing needs to follow the colon, as "x1:" shows.
  for (const auto& c : cases) EXPECT_EQ(has_scheme(c.iri), c.absolute) << c.iri;
}

TEST(Formats, NamesAndExtensions) {
  EXPECT_EQ(format_named("ntriples"), Format::NTRIPLES);
  // Names are matched with their case, so "Turtle" is unknown.
  EXPECT_EQ(format_named("Turtle"), std::nullopt);
  // The ending of the file name decides, not the dot in the folder's name.
  EXPECT_EQ(format_of_path("dir.json/x.ttl"), Format::TURTLE);
  EXPECT_EQ(format_of_path("x.gv"), Format::DOT);
  EXPECT_EQ(format_of_path("x.txt"), std::nullopt);
}

}  // namespace
}  // namespace ontologie::exchange
