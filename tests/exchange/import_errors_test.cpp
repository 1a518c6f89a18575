// Bad input: a clear message naming the file (and the line), the right
// status, and the tables unchanged. A failure while writing is all or
// nothing on the server's layout, and reported exactly on the tool's.
#include "tests/exchange/exchange_fixture.h"

namespace {

using testsupport::ProcessResult;

// Each test imports a file and compares the messages, the status and the tables read back. Most
// expectations are whole texts, so an extra line on standard error fails a test too. Where the
// layouts differ in what they can store or undo, the expectation branches on tool_layout().
class ImportErrors : public ExchangeTest {
 protected:
  // A member, so that it can reach the fixture's database and helpers. `innodb` tells that the
  // tool's tables were converted and should roll back; on the server's layout it is false although
  // a transaction is expected there too.
  void refused_write_is_reported(bool innodb, bool replace);
};

// [ skos:related [ skos:related ... ] ], `levels` deep.
std::string nested_blank_nodes(unsigned levels) {
  // Two levels give "[ skos:related [ skos:related <u:b>]] ." on a single line, so the line number
  // in the expected message does not depend on the depth.
  std::string text;
  for (unsigned i = 0; i < levels; ++i) text += "[ skos:related ";
  return text + "<u:b>" + std::string(levels, ']') + " .\n";
}

TEST_P(ImportErrors, BadFilesChangeNothing) {
  // Without rows to begin with, a lost or replaced table would look the same as an unchanged one.
  add_sample();
  const auto terms = stored_terms();
  const auto relations = stored_relations();
  const std::string skos = "@prefix skos: <http://www.w3.org/2004/02/skos/core#> .\n";
  struct Case {
    std::string name, content;
    std::vector<std::string> messages;  // the lines of standard error, each after the path
  } common[] = {
      {"syntax.ttl",
       skos + "<u:new> skos:broader <u:cat> .\n<u:x> skos:prefLabel \"open .\n",
       {":3: line end in short string"}},
      {"empty.ttl", "", {": the file is empty"}},
      {"header.csv",
       "term,broader\r\nconcept,\"new\",\r\n",
       {":1: the first line must be the header kind,term,broader"}},
      {"nothing.json",
       "{\"concepts\":[\n{\"term\":\"new\",\"broader\":[]}\n",
       {":3: syntax error while parsing array - unexpected end of input; expected ']'"}},
      // The last line, not the one after it.
      {"short.ttl", skos + "<u:new> skos:broader\n", {":2: expected object"}},
      {"deep.ttl",
       skos + "<u:a> skos:related\n" + nested_blank_nodes(20000),
       {":3: blank nodes or collections nested deeper than 1000 levels; the file cannot be read"}},
      {"zeros.ttl",
       std::string(4096, '\0'),
       {":1: a NUL byte, which no text of this format holds"}},
      {"third.csv",
       "kind,term,broader\r\nconcept,\"new\",\"cat\"\r\n",
       {":2: a concept record must leave broader empty; a broader term is a record of its own: "
        "broader,TERM,BROADER"}},
      {"json.ttl",
       "{\"concepts\":[]}\n",
       {":1: syntax does not support graphs (it looks like JSON: give --format json)"}},
  };
  const Case tool_cases[] = {
      {"labels.ttl",
       skos +
           "<u:a> skos:prefLabel \"Cat\" .\n<u:b> skos:prefLabel \"ok\" .\n<u:c> skos:prefLabel "
           "\"" +
           std::string(61, 'x') + "\" .\n<u:d> skos:broader <u:b> .\n",
       {":2: term \"Cat\" holds a character other than lowercase letters and digits",
        ":4: term \"" + std::string(61, 'x') + "\" is longer than 60 characters",
        ": 2 items cannot be stored in the tool layout; nothing was written (--skip-invalid "
        "stores the rest)"}},
  };
  const Case server_cases[] = {
      {"labels.csv",
       "kind,term,broader\r\nconcept,\"ok\",\r\nconcept,\"\",\r\nbroader,\"me\",\"me\"\r\n"
       "concept,\"x-y\",\r\nconcept,\"" +
           std::string(79, 'x') + "\",\r\n",
       {":3: term \"\" is empty", ":4: relation of \"me\" to itself",
        ":5: term \"x-y\" holds a character other than letters and digits",
        ":6: term \"" + std::string(79, 'x') + "\" is longer than 78 characters",
        ": 4 items cannot be stored in the server layout; nothing was written (--skip-invalid "
        "stores the rest)"}},
  };
  std::vector<Case> cases(std::begin(common), std::end(common));
  if (tool_layout())
    cases.insert(cases.end(), std::begin(tool_cases), std::end(tool_cases));
  else
    cases.insert(cases.end(), std::begin(server_cases), std::end(server_cases));
  // The cases share one set of tables, compared with the same snapshot after each import, so a
  // case that wrote something would make the later ones fail as well.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = file_with(c.name, c.content);
    const ProcessResult r = run({"import", path});
    std::string expected;
    // A message begins with ":LINE: " or, when it concerns the whole file, with ": ", so it can be
    // put right after the path.
    for (const std::string& line : c.messages) expected += "ontologie: " + path + line + "\n";
    EXPECT_EQ(r.err, expected);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(stored_terms(), terms);
    EXPECT_EQ(stored_relations(), relations);
  }
}

TEST_P(ImportErrors, MissingFileUnreadableFormatAndUnreachableDatabase) {
  create_tables();
  const std::string missing = ::testing::TempDir() + db->name() + "-missing.ttl";
  ProcessResult r = run({"import", missing});
  EXPECT_EQ(r.err, "ontologie: " + missing + ": No such file or directory\n");
  EXPECT_EQ(r.status, 2);
  const std::string dot = file_with("x.dot", "digraph { a -> b }\n");
  r = run({"import", dot});
  EXPECT_EQ(r.err, "ontologie: " + dot +
                       ": a Graphviz drawing cannot be imported; import reads turtle, ntriples, "
                       "csv or json, known by the file's extension or --format\n");
  EXPECT_EQ(r.status, 2);
  // Given as an option, dot is refused by the check of the option's values, with another message
  // than the one for the extension .dot above.
  r = run({"import", "--format", "dot", dot});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("dot not in {turtle,ntriples,csv,json}"), std::string::npos) << r.err;
  r = run({"import", ::testing::TempDir()});
  EXPECT_EQ(r.err,
            "ontologie: " + ::testing::TempDir() + ": is a directory; import reads a file\n");
  EXPECT_EQ(r.status, 2);
  // An endless input is refused at once, whatever its format.
  for (const std::string format : {"turtle", "ntriples", "csv", "json"}) {
    r = run({"import", "--format", format, "/dev/zero"});
    EXPECT_EQ(r.status, 2) << format;
    // rfind with position 0 tests only for a prefix; the rest of the message may differ between
    // formats.
    EXPECT_EQ(r.err.rfind("ontologie: /dev/zero:1: ", 0), 0u) << r.err;
  }

  // A file without faults, so that the import can fail only at the database.
  const std::string good = file_with("good.csv", "kind,term,broader\r\nconcept,\"new\",\r\n");
  testsupport::EnvOverrides env = db->env();
  env["ONTOLOGIE_DB_HOST"] = "127.0.0.1";
  // A port that was just found free has no server listening, so the connection is refused.
  env["ONTOLOGIE_DB_PORT"] = std::to_string(testsupport::free_tcp_port());
  for (const std::string command : {"import", "export"}) {
    r = run_ontologie({command, good}, env);
    EXPECT_EQ(r.status, command == "import" ? 3 : 2) << command << r.err;
  }
  r = run_ontologie({"import", good}, env);
  EXPECT_EQ(r.err.rfind("ontologie: cannot connect to database " + db->name() + " as ", 0), 0u)
      << r.err;
  // The unreachable address is in the local env alone, so the fixture can still read the real
  // tables.
  EXPECT_EQ(stored_terms(), std::set<std::string>{});
}

// A trigger refuses the second relation row: the server's transaction takes
// back everything, the tool's MyISAM tables keep what was written and the
// message says exactly what that is, with the removal that --replace made;
// the tool's tables made InnoDB take a transaction too.
TEST_P(ImportErrors, AFailureWhileWritingIsAllOrNothingOrReportedExactly) {
  for (bool innodb : {false, true}) {
    // The second round is about converting the tool's tables; the server's take part in a
    // transaction as they are created. The tool's layout thus goes through four rounds and the
    // server's through two.
    if (innodb && !tool_layout()) break;
    for (bool replace : {false, true}) {
      SCOPED_TRACE(std::string(innodb ? "InnoDB" : "as created") + (replace ? ", replace" : ""));
      // A fresh database for each round: the trigger and the rows of the round before would
      // otherwise still be there.
      db = std::make_unique<testsupport::TestDatabase>();
      create_tables();
      // Both tables are converted, because rows written to one left as MyISAM would survive a
      // rollback.
      if (innodb) {
        db->exec("ALTER TABLE termy ENGINE=InnoDB");
        db->exec("ALTER TABLE relacje ENGINE=InnoDB");
      }
      refused_write_is_reported(innodb, replace);
    }
  }
}

void ImportErrors::refused_write_is_reported(bool innodb, bool replace) {
  add_term("kept");
  // Gives --replace something to remove, two terms and one relation, the numbers that the message
  // must name.
  if (replace) {
    add_term("keptother");
    add_relation("kept", "keptother");
  }
  // Taken once the rows are in place and before the import, as the state that a rollback must
  // bring back.
  const std::set<std::string> terms_before = stored_terms();
  const auto relations_before = stored_relations();
  // The trigger counts the rows present before each insert: at 0 the first relation passes, at 1
  // the second is refused. With --replace this also needs the old relation to be gone before the
  // new ones are written, or the first would be refused already.
  db->exec(
      "CREATE TRIGGER refuse_second BEFORE INSERT ON relacje FOR EACH ROW "
      "IF (SELECT COUNT(*) FROM relacje) >= 1 THEN "
      "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused by the test'; END IF");
  // Only "a" has a concept record; "b" and "c" become terms through the broader records. That
  // makes three new terms, in the order a, b, c, and two new relations, (a, b) and (b, c).
  const std::string path = file_with(
      "three.csv",
      "kind,term,broader\r\nconcept,\"a\",\r\nbroader,\"b\",\"a\"\r\nbroader,\"c\",\"b\"\r\n");
  const ProcessResult r = replace ? run({"import", "--replace", path}) : run({"import", path});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.out, "");
  const std::string refused = "ontologie: the database refused a statement: refused by the test";
  // The one case without a transaction. Terms are written before relations, so the three terms are
  // in when the second relation fails, and the message reports 3 of 3 and 1 of 2.
  if (tool_layout() && !innodb) {
    EXPECT_EQ(r.err, refused + "; written before the failure: " +
                         (replace ? "the removal of 2 terms and 1 relation, " : "") +
                         "3 of 3 new terms (in the file's order up to \"c\"), 1 of 2 new "
                         "relations\n");
    std::set<std::string> written = {"a", "b", "c"};
    // "kept" survives only a plain import; with --replace its removal came before the failure and
    // is not undone.
    if (!replace) written.insert("kept");
    EXPECT_EQ(stored_terms(), written);
    EXPECT_EQ(stored_relations().size(), 1u);
  } else {
    // After a rollback nothing remains to report, so the message ends with the database's words.
    // The terms and relations that --replace removed must be back too.
    EXPECT_EQ(r.err, refused + "\n");
    EXPECT_EQ(stored_terms(), terms_before);
    EXPECT_EQ(stored_relations(), relations_before);
  }
}

// A key of the test's own takes only the first of two new terms that start
// alike: the database skips the row of a bulk load where it refuses an
// INSERT, and the import fails all the same, with the database's words.
TEST_P(ImportErrors, ARowTheDatabaseSkipsFailsTheImport) {
  create_tables();
  add_term("kept");
  // The key covers just the first character. "kept" is filed under k and does not interfere; "ab"
  // takes a, and "ac" then collides with it.
  db->exec("ALTER TABLE termy ADD UNIQUE KEY first_letter (Term(1))");
  const std::string path =
      file_with("alike.csv", "kind,term,broader\r\nconcept,\"ab\",\r\nconcept,\"ac\",\r\n");
  const ProcessResult r = run({"import", path});
  EXPECT_EQ(r.status, 3);
  const std::string refused =
      "ontologie: the database refused a statement: Duplicate entry 'a' for key 'first_letter'";
  // Without a transaction "ab" stays, and the message names it as the last term written. In the
  // other branch the rollback takes "ab" out again.
  if (tool_layout()) {
    EXPECT_EQ(r.err, refused +
                         "; written before the failure: 1 of 2 new terms (in the file's order up "
                         "to \"ab\"), 0 of 0 new relations\n");
    EXPECT_EQ(stored_terms(), (std::set<std::string>{"kept", "ab"}));
  } else {
    EXPECT_EQ(r.err, refused + "\n");
    EXPECT_EQ(stored_terms(), std::set<std::string>{"kept"});
  }
}

// Standard input is read once, with the lines of what it refuses.
TEST_P(ImportErrors, StandardInputNamesTheLinesOfWhatItRefuses) {
  create_tables();
  const std::string turtle =
      "@prefix skos: <http://www.w3.org/2004/02/skos/core#> .\n"
      "<u:a> skos:prefLabel \"fine\" .\n"
      "<u:b> skos:prefLabel \"Not-fine\" .\n";
  // Calls the program directly because the text has to be passed as its standard input, which "-"
  // tells import to read.
  auto import_stdin = [&](const std::string& input) {
    return testsupport::run_program({testsupport::bin_path("ontologie"), "import", "-"}, input,
                                    db->env());
  };
  ProcessResult r = import_stdin(turtle);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err.substr(0, r.err.find('\n')),
            "ontologie: standard input:3: term \"Not-fine\" holds a character other than " +
                std::string(tool_layout() ? "lowercase letters and digits" : "letters and digits"));
  EXPECT_EQ(stored_terms(), std::set<std::string>{});
  // Cutting the text at its last "<u:b>" leaves the prefix and the good label, which shows that
  // the same input is accepted without its third line.
  r = import_stdin(turtle.substr(0, turtle.rfind("<u:b>")));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(stored_terms(), std::set<std::string>{"fine"});
}

// A concept with a second label is imported under its first, and the
// warning names the label left out and its line.
TEST_P(ImportErrors, ASecondLabelIsNamedInAWarning) {
  create_tables();
  const std::string path = file_with(
      "labels.ttl",
      "@prefix skos: <http://www.w3.org/2004/02/skos/core#> .\n<u:b> skos:prefLabel \"bird\" .\n"
      "<u:b> skos:prefLabel \"Vogel\"@de .\n");
  ProcessResult r = run({"import", path});
  // A warning alone leaves the status at 0, unlike an item left out by --skip-invalid, which makes
  // it 1.
  EXPECT_EQ(r.status, 0) << r.err;
  // The ignored label is quoted with its language tag. The order in the file decides which label
  // counts: "bird" comes first.
  EXPECT_EQ(r.err, "ontologie: " + path +
                       ":3: warning: a second skos:prefLabel \"Vogel\"@de is ignored; the term is "
                       "\"bird\"\n");
  EXPECT_EQ(stored_terms(), std::set<std::string>{"bird"});
}

// With --skip-invalid, what the layout can store is stored, every item left
// out is listed with its line, and the status is 1. This is how the tool's
// data, with its empty term and self-relations, moves to the server.
TEST_P(ImportErrors, SkipInvalidStoresTheRestAndSaysWhatItLeftOut) {
  create_tables();
  // A term that this layout cannot hold: uppercase letters on the tool's, the empty text on the
  // server's.
  const std::string bad = tool_layout() ? "Big" : "";
  const std::string path =
      file_with("mixed.csv", "kind,term,broader\r\nconcept,\"" + bad +
                                 "\",\r\nbroader,\"cat\",\"animal\"\r\nbroader,\"cat\",\"" + bad +
                                 "\"\r\nbroader,\"me\",\"me\"\r\n");
  ProcessResult r = run({"import", "--skip-invalid", path});
  EXPECT_EQ(r.status, 1);
  // The terms animal, cat and me are added on both layouts. The tool's also keeps two relations,
  // (animal, cat) and (me, me); the server's keeps just the first.
  EXPECT_EQ(r.out, tool_layout()
                       ? "removed 0 terms and 0 relations, added 3 terms and 2 relations\n"
                       : "removed 0 terms and 0 relations, added 3 terms and 1 relation\n");
  const std::string at = "ontologie: " + path;
  std::string expected =
      at + ":2: term \"" + bad + "\" " +
      (tool_layout() ? "holds a character other than lowercase letters and digits" : "is empty") +
      " (skipped)\n" + at + ":4: relation of \"cat\" to \"" + bad +
      "\", which names a term left out (skipped)\n";
  // On the server's layout only the relation of "me" is left out, and the term is still stored.
  // This third item is why the closing count is 3 there and 2 on the tool's.
  if (!tool_layout()) expected += at + ":5: relation of \"me\" to itself (skipped)\n";
  expected += at + ": " + (tool_layout() ? "2 items" : "3 items") + " that the " +
              (tool_layout() ? "tool" : "server") + " layout cannot store left out\n";
  EXPECT_EQ(r.err, expected);
  EXPECT_EQ(stored_terms(), (std::set<std::string>{"animal", "cat", "me"}));
  auto relations = stored_relations();
  EXPECT_EQ(relations.count({"animal", "cat"}), 1u);
  EXPECT_EQ(relations.count({"me", "me"}), tool_layout() ? 1u : 0u);
  EXPECT_EQ(relations.size(), tool_layout() ? 2u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Layouts, ImportErrors, ::testing::Values("tool", "server"), layout_name);

}  // namespace
