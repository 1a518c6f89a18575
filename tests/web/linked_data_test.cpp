// A term's address as linked data: the page for a browser, the export's
// statements about the term for an RDF client, as the Accept header asks;
// the label lookup; hostile terms throughout.
#include "tests/web/web_fixture.h"

namespace {

// Terms that no path would keep as they are without care: dot segments,
// the empty term and the tilde that marks them, reserved characters,
// markup, a byte that is not UTF-8 (which the tables' character sets turn
// into a character before it reaches the service).
const char* const kHostile[] = {".",          "..",     "~",    ".~",     "a/b",
                                "q?x#y%z sp", "%2e%2e", "<b>&", "bad\xFF"};

class LinkedData : public WebTest {
 protected:
  void SetUp() override {
    WebTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    create_tables();
    for (const char* term : {"animal", "cat", "Cat", "dog"}) add_term(term);
    for (const char* term : kHostile) add_term(term);
    if (tool_layout()) add_term("");
    add_relation("animal", "cat");
    add_relation("animal", "dog");
    add_relation("cat", "..");
    add_relation("..", ".");
    add_relation("a/b", "q?x#y%z sp");
    add_relation("q?x#y%z sp", "a/b");
    if (tool_layout()) add_relation("", "~");
    start();
  }

  httplib::Result ask(const std::string& target, const std::string& accept) {
    return http_get(service->port(), target, {{"Accept", accept}});
  }

  // curl's "STATUS LOCATION" for target, sent as it stands (--path-as-is);
  // curl, unlike the test's own client, keeps a Location as it came.
  std::string curl(const std::string& target, const std::string& accept = "text/html") {
    testsupport::ProcessResult r =
        testsupport::run_program({"/usr/bin/curl", "-s", "--path-as-is", "-o", "/dev/null", "-H",
                                  "Accept: " + accept, "-w", "%{http_code} %header{location}",
                                  "http://127.0.0.1:" + std::to_string(service->port()) + target});
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
  }
};

TEST_P(LinkedData, TheAcceptHeaderChoosesTheRepresentation) {
  struct Case {
    const char* accept;
    int status;
    const char* type;
  } cases[] = {
      {"", 200, "text/html"},
      {"*/*", 200, "text/html"},
      {"text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8", 200, "text/html"},
      {"text/turtle", 200, "text/turtle"},
      {"application/n-triples", 200, "application/n-triples"},
      {"application/ld+json", 200, "application/ld+json"},
      {"text/html;q=0.5, text/turtle;q=0.9", 200, "text/turtle"},
      {"text/*;q=0.3, application/ld+json;q=0.2", 200, "text/html"},
      {"application/*", 200, "application/n-triples"},
      {"TEXT/Turtle; charset=utf-8", 200, "text/turtle"},
      {"*/*, text/html;q=0", 200, "text/turtle"},
      {"application/rdf+xml", 406, "text/plain"},
      {"text/html;q=0", 406, "text/plain"},
      {"text/turtle;q=oops", 406, "text/plain"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.accept);
    httplib::Result reply = ask("/term/cat", c.accept);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, c.status);
    EXPECT_EQ(reply->get_header_value("Content-Type").rfind(c.type, 0), 0u);
    EXPECT_EQ(reply->get_header_value("Vary"), "Accept");
    if (c.status == 406) {
      EXPECT_NE(reply->body.find("text/html, text/turtle, application/n-triples, "
                                 "application/ld+json"),
                std::string::npos)
          << reply->body;
    }
  }
  // A link cannot set the header: ?format= names the representation.
  httplib::Result named = ask("/term/cat?format=jsonld", "text/html");
  ASSERT_TRUE(named);
  EXPECT_EQ(named->get_header_value("Content-Type"), "application/ld+json");
  httplib::Result unknown = ask("/term/cat?format=rdfxml", "");
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->status, 400);
}

TEST_P(LinkedData, APageLinksItsDescriptions) {
  std::string page = body("/term/..~");
  for (const char* expected :
       {"<link rel=\"alternate\" type=\"text/turtle\" href=\"/term/..~?format=turtle\"",
        "<link rel=\"alternate\" type=\"application/n-triples\" href=\"/term/..~?format=ntriples\"",
        "<link rel=\"alternate\" type=\"application/ld+json\" href=\"/term/..~?format=jsonld\"",
        "<a href=\"/term/.~\">", "<a href=\"/term/cat\">"}) {
    EXPECT_NE(page.find(expected), std::string::npos) << expected << "\n" << page;
  }
}

// Each address, sent as it stands, names its term: the segment of a
// term that would be a dot segment or empty carries a tilde more, and
// the bare dot segments still name their terms for a client that keeps
// them.
TEST_P(LinkedData, EveryAddressNamesItsTerm) {
  const std::pair<const char*, const char*> addresses[] = {
      {"/term/.~", "."},
      {"/term/..~", ".."},
      {"/term/~~", "~"},
      {"/term/.~~", ".~"},
      {"/term/a%2Fb", "a/b"},
      {"/term/q%3Fx%23y%25z%20sp", "q?x#y%z sp"},
      {"/term/%252e%252e", "%2e%2e"},
      {"/term/%3Cb%3E%26", "<b>&"},
      {"/term/.", "."},
      {"/term/..", ".."},
  };
  for (const auto& [target, term] : addresses) {
    SCOPED_TRACE(target);
    EXPECT_EQ(curl(target), "200 ");
    EXPECT_EQ(curl(std::string(target) + "?format=ntriples", "text/html"), "200 ");
  }
  EXPECT_EQ(curl("/term/~"), tool_layout() ? "200 " : "404 ");
  EXPECT_EQ(curl("/term/cow"), "404 ");
}

TEST_P(LinkedData, ALabelLeadsToItsTerm) {
  const std::pair<const char*, const char*> cases[] = {
      {"/label/DOG", "302 /term/dog"},
      {"/label/..", "302 /term/..~"},
      {"/label/A%2FB", "302 /term/a%2Fb"},
      {"/label/%2E", "302 /term/.~"},
      {"/label/cAt", "300 "},
      {"/label/cow", "404 "},
  };
  for (const auto& [target, expected] : cases) EXPECT_EQ(curl(target), expected) << target;
  httplib::Result several = http_get(service->port(), "/label/CAT");
  ASSERT_TRUE(several);
  EXPECT_NE(several->body.find("<a href=\"/term/Cat\">Cat</a>"), std::string::npos);
  EXPECT_NE(several->body.find("<a href=\"/term/cat\">cat</a>"), std::string::npos);
}

// rdflib reads each description into the export's statements about the
// term, with the export's IRIs, and every IRI of the export resolves.
TEST_P(LinkedData, DescriptionsAreTheExportsStatementsAndEveryIriResolves) {
  const std::string base_uri = "http://127.0.0.1:" + std::to_string(service->port()) + "/term/";
  testsupport::ProcessResult r = testsupport::run_program(
      {"/usr/bin/python3", testsupport::source_path("tests/web/linked_data_check.py"),
       std::to_string(service->port())},
      output({"export", "--base-uri", base_uri}), {}, 120000);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  std::size_t terms = std::size(kHostile) + 4 + (tool_layout() ? 1 : 0);
  EXPECT_NE(r.out.find(std::to_string(terms) + " concepts, " + std::to_string(3 * terms) +
                       " descriptions"),
            std::string::npos)
      << r.out;
}

// The scheme's address: the home page, or the scheme's statements.
TEST_P(LinkedData, TheSchemeHasItsAddress) {
  EXPECT_NE(body("/term").find(
                "<link rel=\"alternate\" type=\"text/turtle\" href=\"/term?format=turtle\""),
            std::string::npos);
  httplib::Result reply = ask("/term", "application/ld+json");
  ASSERT_TRUE(reply);
  nlohmann::json graph = nlohmann::json::parse(reply->body).at("@graph");
  ASSERT_EQ(graph.size(), 1u);
  EXPECT_EQ(graph[0].at("@id"), "http://127.0.0.1/term");
  EXPECT_EQ(graph[0].at("@type"), nlohmann::json::array({"skos:ConceptScheme"}));
  EXPECT_NE(graph[0].at("skos:hasTopConcept").dump().find("\"http://127.0.0.1/term/animal\""),
            std::string::npos);
}

// A base URI given names the terms in every description and export.
TEST_P(LinkedData, AGivenBaseUriNamesTheTerms) {
  service = start_service(db->env(), {"--base-uri", "https://vocab.example/concepts/"});
  httplib::Result reply = ask("/term/..~", "application/n-triples");
  ASSERT_TRUE(reply);
  EXPECT_NE(reply->body.find("<https://vocab.example/concepts/..~> "
                             "<http://www.w3.org/2004/02/skos/core#inScheme> "
                             "<https://vocab.example/concepts> ."),
            std::string::npos)
      << reply->body;
  EXPECT_EQ(
      body("/api/v1/export?format=ntriples"),
      output({"export", "--format", "ntriples", "--base-uri", "https://vocab.example/concepts/"}));
}

INSTANTIATE_TEST_SUITE_P(Layouts, LinkedData, ::testing::Values("tool", "server"), layout_name);

}  // namespace
