// export, import --replace into empty tables, export again: the same bytes,
// in every format that import reads; and an independent reader finds in the
// Turtle every concept, label and broader link that the tables hold.
#include <nlohmann/json.hpp>

#include "tests/exchange/exchange_fixture.h"

namespace {

// Runs the ontologie program against a test database, once for each table layout, and compares
// what it prints with the rows the tables hold. A test fills db, passes files to the program by
// path, and reads the tables back through stored_terms and stored_relations. The helpers share db,
// so replacing it in the middle of a test sends later calls to the new database, where
// create_tables has to run before an import.
class RoundTrip : public ExchangeTest {};

TEST_P(RoundTrip, ExportImportExportGivesTheSameBytes) {
  add_sample();
  // Copied before the loop, because the first round drops the database these came from.
  const auto terms = stored_terms();
  const auto relations = stored_relations();
  for (const std::string format : {"turtle", "ntriples", "csv", "json"}) {
    SCOPED_TRACE(format);
    // From the second format on, this exports what the previous round imported.
    const std::string exported = output({"export", "--format", format});
    const std::string path = file_with("export." + format, exported);
    // With a new database --replace has nothing to remove, hence the two zeros expected below.
    db = std::make_unique<testsupport::TestDatabase>();
    create_tables();
    // The expected text is plural throughout, so the sample must not hold exactly one term or one
    // relation: for one the program prints "1 relation".
    EXPECT_EQ(output({"import", "--replace", "--format", format, path}),
              "removed 0 terms and 0 relations, added " + std::to_string(terms.size()) +
                  " terms and " + std::to_string(relations.size()) + " relations\n");
    EXPECT_EQ(stored_terms(), terms);
    EXPECT_EQ(stored_relations(), relations);
    EXPECT_EQ(output({"export", "--format", format}), exported);
    // Importing it again, without --replace, finds everything stored.
    EXPECT_EQ(output({"import", "--format", format, path}),
              "removed 0 terms and 0 relations, added 0 terms and 0 relations\n");
  }
}

TEST_P(RoundTrip, ReplaceRemovesWhatTheFileDoesNotHold) {
  create_tables();
  add_term("old");
  add_term("cat");
  add_relation("old", "cat");
  // dog has no concept row; its broader row alone brings it in, so these two rows give 2 terms and
  // 1 relation.
  const std::string path =
      file_with("new.csv", "kind,term,broader\r\nconcept,\"cat\",\r\nbroader,\"dog\",\"cat\"\r\n");
  // cat is in both the tables and the file, yet counts on both sides: old and cat removed, cat and
  // dog added.
  EXPECT_EQ(output({"import", "--replace", "--dry-run", path}),
            "would remove 2 terms and 1 relation, would add 2 terms and 1 relation\n");
  EXPECT_EQ(stored_terms(), (std::set<std::string>{"cat", "old"}));
  EXPECT_EQ(output({"import", "--replace", path}),
            "removed 2 terms and 1 relation, added 2 terms and 1 relation\n");
  EXPECT_EQ(stored_terms(), (std::set<std::string>{"cat", "dog"}));
  // A stored pair has the general term first, the reverse of the CSV row, where dog is the term
  // and cat the broader one.
  EXPECT_EQ(stored_relations(), (std::set<std::pair<std::string, std::string>>{{"cat", "dog"}}));
}

// A relation whose general or specific term is gone names no text: it is
// left out, and said so, while everything else goes out.
TEST_P(RoundTrip, RelationsToAMissingTermAreLeftOutWithAWarning) {
  create_tables();
  add_term("cat");
  const std::string columns =
      tool_layout() ? "(ID_TermGen, ID_TermSpec)" : "(ID_Termu1, ID_Termu2)";
  const std::string id = tool_layout() ? "ID_Term" : "ID_Termu";
  // MySQL keeps this setting per session, so the inserts must use the same connection.
  db->exec("SET foreign_key_checks = 0");  // the server's schema has keys that forbid it
  // termy holds only cat, so each SELECT adds one row: the first lacks one end of the relation,
  // the second the other, which makes the 2 in the warning.
  db->exec("INSERT INTO relacje " + columns + " SELECT 99999, " + id + " FROM termy");
  db->exec("INSERT INTO relacje " + columns + " SELECT " + id + ", 99998 FROM termy");
  const testsupport::ProcessResult r = run({"export", "--format", "csv"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "kind,term,broader\r\nconcept,\"cat\",\r\n");
  EXPECT_EQ(r.err,
            "ontologie: left out 2 relations that name a term which is not stored (see check)\n");
}

TEST_P(RoundTrip, RdflibFindsEveryConceptLabelAndBroaderLink) {
  add_sample();
  const std::string path = file_with("export.ttl", output({"export"}));
  // A failed assert, or a broader link to something not declared a concept (a KeyError), ends
  // Python with a non-zero status. The chained comparison requires both top-concept triples
  // exactly when a concept has no broader one.
  const testsupport::ProcessResult r = testsupport::run_program(
      {"/usr/bin/python3", "-c",
       "import json, sys\n"
       "from rdflib import Graph, RDF, URIRef\n"
       "from rdflib.namespace import SKOS\n"
       "g = Graph()\n"
       "g.parse(sys.argv[1], format='turtle')\n"
       "scheme = URIRef('urn:ontologie:kb')\n"
       "concepts, links = {}, []\n"
       "for c in g.subjects(RDF.type, SKOS.Concept):\n"
       "    assert (c, SKOS.inScheme, scheme) in g, c\n"
       "    labels = list(g.objects(c, SKOS.prefLabel))\n"
       "    assert len(labels) == 1, c\n"
       "    concepts[c] = str(labels[0])\n"
       "for c in concepts:\n"
       "    broader = list(g.objects(c, SKOS.broader))\n"
       "    top = (c, SKOS.topConceptOf, scheme) in g\n"
       "    assert top == (not broader) == ((scheme, SKOS.hasTopConcept, c) in g), c\n"
       "    links += [[concepts[b], concepts[c]] for b in broader]\n"
       "print(json.dumps({'terms': sorted(concepts.values()), 'relations': links}))\n",
       path});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto found = nlohmann::json::parse(r.out);
  const auto terms = found["terms"].get<std::vector<std::string>>();
  EXPECT_EQ(std::set<std::string>(terms.begin(), terms.end()), stored_terms());
  // The set above hides duplicates; equal sizes show that no two concepts share a label.
  EXPECT_EQ(terms.size(), stored_terms().size());
  std::set<std::pair<std::string, std::string>> links;
  for (const auto& link : found["relations"]) links.emplace(link[0], link[1]);
  EXPECT_EQ(links, stored_relations());
}

// Progress goes to standard error only when it is a terminal: under
// script(1), which gives the program one, and not in the runs above.
TEST_P(RoundTrip, ProgressOnATerminalOnly) {
  add_sample();
  // Starts empty: the export fills it and the import then reads it, so the commands must run in
  // this order.
  const std::string path = file_with("progress.ttl", "");
  testsupport::EnvOverrides env = db->env();
  for (const std::string& command :
       {"export -o " + path, "import --replace " + path + " >/dev/null"}) {
    // With -e script returns the command's own exit status, which the next check needs. The
    // terminal carries standard error too, so progress lands in r.out.
    const testsupport::ProcessResult r =
        testsupport::run_program({"/usr/bin/script", "-qec",
                                  testsupport::bin_path("ontologie") + " " + command, "/dev/null"},
                                 "", env);
    EXPECT_EQ(r.status, 0) << command << r.out;
    // An export counts terms only, an import terms plus relations: 3 terms and 2 relations would
    // give "5 rows imported".
    const std::string what = command[0] == 'e' ? " terms exported, " : " rows imported, ";
    EXPECT_NE(r.out.find("\rontologie: " +
                         std::to_string(command[0] == 'e'
                                            ? stored_terms().size()
                                            : stored_terms().size() + stored_relations().size()) +
                         what),
              std::string::npos)
        << command << ": " << r.out;
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, RoundTrip, ::testing::Values("tool", "server"), layout_name);

}  // namespace
