// The record of changes: what each writer leaves in it, how changes group
// into entries, the library's Change, the guard on what it holds, and
// switching it on and off.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <memory>

#include "ontologie/edits.h"
#include "ontologie/error.h"
#include "ontologie/history.h"
#include "ontologie/layout.h"
#include "ontologie/settings.h"
#include "tests/ontologie/fixture.h"
#include "tests/support/server_process.h"

namespace {

using testsupport::Rows;

class Record : public OntologieTest {
 protected:
  void SetUp() override {
    OntologieTest::SetUp();
    if (IsSkipped()) return;
    ASSERT_EQ(run({"init", "--layout", GetParam()}).status, 0);
  }

  const ontologie::Layout& layout() const {
    return tool_layout() ? ontologie::kToolLayout : ontologie::kServerLayout;
  }
  std::unique_ptr<ontologie::Database> library_db() {
    return std::make_unique<ontologie::Database>(ontologie::read_settings(db->name()), "tests");
  }

  // Program, person, kind and counts (added, removed terms; added,
  // removed relations) of every entry after the empty baseline of init.
  Rows entries() {
    return db->query(
        "SELECT id, IFNULL(program, '-'), IFNULL(person, '-'), IFNULL(kind, '-'), "
        "CONCAT_WS(' ', terms_added, terms_removed, relations_added, relations_removed) FROM "
        "ontologie_changes WHERE id > 1 ORDER BY id");
  }
  // Every row of the record but the starts of enable: entry, action,
  // identifiers and texts.
  Rows rows() {
    return db->query(
        "SELECT change_id, action, IFNULL(term_id, '-'), IFNULL(term, '-'), IFNULL(other_id, "
        "'-'), IFNULL(other_term, '-') FROM ontologie_change_rows WHERE action <> 'start' ORDER BY "
        "id");
  }
  // The first line of history status, whatever its exit status.
  std::string status() {
    std::string out = run({"history", "status"}).out;
    return out.substr(0, out.find('\n'));
  }
};

// The layout's own program, one command at a time: each command is one
// entry named after the program, the removal of a related term (the
// server's) with the relations that go with it.
TEST_P(Record, EachCommandOfTheLayoutsProgramIsOneEntry) {
  const std::vector<std::vector<std::string>> commands = {
      {"insterm", "animal"},
      {"insterm", "dog"},
      {"insrel", "animal", "dog"},
      tool_layout() ? std::vector<std::string>{"remrel", "animal", "dog"}
                    : std::vector<std::string>{"remterm", "animal"}};
  if (tool_layout()) {
    for (std::vector<std::string> command : commands) {
      command.insert(command.begin(), testsupport::bin_path("ontcomm"));
      ASSERT_EQ(testsupport::run_program(command, "", db->env()).out, "#0 ok\n");
    }
  } else {
    testsupport::ServerOptions options;
    options.env = db->env();
    testsupport::ServerProcess server(options);
    for (const std::vector<std::string>& command : commands) {
      std::string line;
      for (const std::string& word : command) line += (line.empty() ? "" : " ") + word;
      testsupport::LineConnection connection(server.port());
      EXPECT_EQ(connection.request(line).substr(0, 3), "ok:") << line;
    }
  }
  const std::string program = tool_layout() ? "ontcomm" : "server";
  EXPECT_EQ(entries(), (Rows{{"2", program, "-", "-", ""},
                             {"3", program, "-", "-", ""},
                             {"4", program, "-", "-", ""},
                             {"5", program, "-", "-", ""}}));
  Rows expected = {{"2", "add_term", "1", "animal", "-", "-"},
                   {"3", "add_term", "2", "dog", "-", "-"},
                   {"4", "add_relation", "1", "animal", "2", "dog"},
                   {"5", "remove_relation", "1", "animal", "2", "dog"}};
  if (!tool_layout()) expected.push_back({"5", "remove_term", "1", "animal", "-", "-"});
  EXPECT_EQ(rows(), expected);
}

// Own SQL: each statement is an entry, its account recorded and the person
// its session names; renames and changed identifiers show as such.
TEST_P(Record, EachStatementOfOwnSqlIsOneEntry) {
  db->exec("INSERT INTO termy (Term) VALUES ('cat'), ('dog')");
  db->exec("SET @ontologie_user = 'alice'");
  db->exec("UPDATE termy SET Term = 'Cat' WHERE Term = 'cat'");
  db->exec("UPDATE termy SET Term = 'Cat' WHERE Term = 'cat'");  // changes nothing
  db->exec("UPDATE termy SET " + std::string(layout().term_id) + " = 9 WHERE Term = 'dog'");
  EXPECT_EQ(
      entries(),
      (Rows{{"2", "-", "-", "-", ""}, {"3", "-", "alice", "-", ""}, {"4", "-", "alice", "-", ""}}));
  EXPECT_EQ(rows(), (Rows{{"2", "add_term", "1", "cat", "-", "-"},
                          {"2", "add_term", "2", "dog", "-", "-"},
                          {"3", "rename_term", "1", "cat", "1", "Cat"},
                          {"4", "remove_term", "2", "dog", "-", "-"},
                          {"4", "add_term", "9", "dog", "-", "-"}}));
  const std::string user = db->query("SELECT SUBSTRING_INDEX(USER(), '@', 1)").at(0).at(0);
  EXPECT_EQ(db->query("SELECT DISTINCT SUBSTRING_INDEX(account, '@', 1) FROM ontologie_changes"),
            Rows{{user}});
}

// A term removed by own SQL on the server's tables takes its relations by
// the foreign keys' cascade, which no trigger sees; the record has them
// all the same, with their texts.
TEST_P(Record, ARemovedTermTakesItsRelationsIntoTheRecord) {
  if (tool_layout()) GTEST_SKIP() << "the tool's tables have no foreign keys";
  add_term("animal");
  add_term("dog");
  add_term("cat");
  add_relation("animal", "dog");
  add_relation("animal", "cat");
  db->exec("DELETE FROM termy WHERE Term = 'animal'");
  EXPECT_EQ(db->query("SELECT COUNT(*) FROM relacje"), Rows{{"0"}});
  Rows tail = rows();
  tail.erase(tail.begin(), tail.end() - 3);
  EXPECT_EQ(tail, (Rows{{"7", "remove_relation", "1", "animal", "2", "dog"},
                        {"7", "remove_relation", "1", "animal", "3", "cat"},
                        {"7", "remove_term", "1", "animal", "-", "-"}}));
}

// The library's Change: its statements are one entry with its person, its
// kind and its counts; one not committed leaves nothing on InnoDB, and on
// MyISAM what it wrote, counted in its entry.
TEST_P(Record, AChangeIsOneEntry) {
  auto library = library_db();
  {
    ontologie::ChangeNote note;
    note.kind = ontologie::ChangeKind::import;
    note.person = "bob";
    note.source = "pets.csv";
    ontologie::Change change(*library, layout(), note);
    EXPECT_EQ(change.id(), 2);
    EXPECT_EQ(change.transactional(), !tool_layout());
    library->execute("INSERT INTO termy (Term) VALUES ('cat')");
    library->execute("INSERT INTO termy (Term) VALUES ('dog')");
    ontologie::ChangeCounts counts = change.commit();
    EXPECT_EQ(counts.terms_added, 2);
  }
  {
    ontologie::Change change(*library, layout(), ontologie::ChangeNote{});
    library->execute("INSERT INTO termy (Term) VALUES ('emu')");
  }
  // After a Change the session's own statements are entries of their own.
  library->execute("INSERT INTO termy (Term) VALUES ('owl')");
  Rows expected = {{"2", "tests", "bob", "import", "2 0 0 0"}};
  if (tool_layout()) expected.push_back({"3", "tests", "-", "edit", "1 0 0 0"});
  expected.push_back({"4", "tests", "-", "-", ""});
  EXPECT_EQ(entries(), expected);
  EXPECT_EQ(db->query("SELECT source FROM ontologie_changes WHERE id = 2"), Rows{{"pets.csv"}});
  EXPECT_EQ(db->query("SELECT COUNT(*) FROM termy WHERE Term = 'emu'"),
            Rows{{tool_layout() ? "1" : "0"}});
}

// An edit of the library is one entry by its author, a removed term with
// its relations.
TEST_P(Record, AnEditIsOneEntryByItsAuthor) {
  add_term("animal");
  add_term("dog");
  add_relation("animal", "dog");
  auto library = library_db();
  ontologie::remove_term(*library, layout(), "animal",
                         ontologie::Author{"ontologie serve", "alice"});
  EXPECT_EQ(entries().back(),
            (std::vector<std::string>{"5", "ontologie serve", "alice", "edit", "0 1 0 1"}));
  Rows tail = rows();
  tail.erase(tail.begin(), tail.end() - 2);
  EXPECT_EQ(tail, (Rows{{"5", "remove_relation", "1", "animal", "2", "dog"},
                        {"5", "remove_term", "1", "animal", "-", "-"}}));
}

// An import is one entry with its counts and its file, its rows all
// there; on MyISAM too, once other sessions have read the record (a write
// under LOCK TABLES fails there then).
TEST_P(Record, AnImportIsOneEntryWithItsFile) {
  // The record open in two sessions at once, as on a busy service.
  auto sleeper = std::async(std::launch::async, [this] {
    return db->query("SELECT SLEEP(0.5) FROM ontologie_change_rows LIMIT 1");
  });
  EXPECT_EQ(run({"history"}).status, 0);
  sleeper.get();
  const std::string file = testing::TempDir() + "record_import.csv";
  {
    std::ofstream out(file);
    out << "kind,term,broader\nconcept,\"cat\",\nconcept,\"animal\",\nbroader,\"cat\",\"animal\"\n";
  }
  EXPECT_EQ(output({"import", file}),
            "removed 0 terms and 0 relations, added 2 terms and 1 relation\n");
  EXPECT_EQ(entries(), (Rows{{"2", "ontologie", "-", "import", "2 0 1 0"}}));
  EXPECT_EQ(db->query("SELECT source FROM ontologie_changes WHERE id = 2"), Rows{{file}});
  EXPECT_EQ(rows().size(), 3u);
  std::remove(file.c_str());
}

// What the record holds stays: no row changes or goes, and an entry's
// counts are filled in once.
TEST_P(Record, KeepsWhatItHolds) {
  add_term("cat");
  for (const std::string statement :
       {"DELETE FROM ontologie_change_rows", "UPDATE ontologie_change_rows SET term = 'dog'",
        "DELETE FROM ontologie_changes", "UPDATE ontologie_changes SET person = 'mallory'",
        "UPDATE ontologie_changes SET terms_added = 5 WHERE id = 1"}) {
    EXPECT_THROW(db->exec(statement), std::runtime_error) << statement;
  }
  db->exec("UPDATE ontologie_changes SET terms_added = 1 WHERE id = 2");
  EXPECT_EQ(rows().size(), 1u);
}

TEST_P(Record, IsSwitchedOffAndOnAgain) {
  EXPECT_EQ(status().substr(0, 9), "on since ");
  add_term("cat");
  EXPECT_EQ(output({"history", "disable"}), "off from entry 3\n");
  EXPECT_EQ(run({"history", "status"}).status, 1);
  EXPECT_EQ(status().substr(0, 10), "off since ");
  add_term("dog");
  EXPECT_EQ(rows().size(), 1u);
  EXPECT_EQ(output({"history", "enable"}),
            "on from entry 4, which holds the 2 terms and 0 relations stored\n");
  EXPECT_EQ(output({"history", "enable"}).substr(0, 11), "on already ");
  EXPECT_EQ(db->query("SELECT IFNULL(term, action) FROM ontologie_change_rows WHERE change_id = 4 "
                      "ORDER BY id"),
            (Rows{{"start"}, {"cat"}, {"dog"}}));
  // A trigger removed or changed by hand is found.
  db->exec("DROP TRIGGER ontologie_record_term_added");
  testsupport::ProcessResult broken = run({"history", "status"});
  EXPECT_EQ(broken.status, 1);
  EXPECT_NE(broken.out.find("trigger ontologie_record_term_added is missing"), std::string::npos)
      << broken.out;
  db->exec("DROP TRIGGER ontologie_record_entry_kept");
  db->exec(
      "CREATE TRIGGER ontologie_record_entry_kept BEFORE UPDATE ON ontologie_changes FOR EACH "
      "ROW BEGIN END");
  broken = run({"history", "status"});
  EXPECT_NE(broken.out.find("trigger ontologie_record_entry_kept differs"), std::string::npos)
      << broken.out;
  EXPECT_EQ(output({"history", "enable"}).substr(0, 14), "on from entry ");
  EXPECT_EQ(run({"history", "status"}).status, 0);
}

TEST_P(Record, IsOffWhereTheToolMadeTheTablesAnew) {
  if (!tool_layout()) GTEST_SKIP() << "newont makes the tool's tables";
  ASSERT_EQ(
      testsupport::run_program({testsupport::bin_path("ontcomm"), "newont"}, "", db->env()).out,
      "#0 ok\n");
  EXPECT_EQ(status().substr(0, 31), "off: its triggers are gone, wit");
}

// check: a record that is off, or that the tables have left behind, is
// a finding, whichever way it came about.
TEST_P(Record, CheckFindsARecordSwitchedOffOrLeftBehind) {
  add_term("cat");
  auto findings = [this] {
    testsupport::ProcessResult result = run({"check"});
    EXPECT_EQ(result.status, result.out.empty() ? 0 : 1);
    return result.out;
  };
  EXPECT_EQ(findings(), "");
  db->exec("DROP TRIGGER ontologie_record_term_added");
  add_term("dog");
  EXPECT_EQ(findings(),
            "history: trigger ontologie_record_term_added is missing\n"
            "history: term 2 (dog) is stored but not in the record\n");
  ASSERT_EQ(run({"history", "enable"}).status, 0);
  EXPECT_EQ(findings(), "");
  // Rows of the record removed past its guard.
  db->exec("DROP TRIGGER ontologie_record_row_not_deleted");
  db->exec("DELETE FROM ontologie_change_rows WHERE change_id = 3 AND term = 'cat'");
  db->exec("UPDATE termy SET Term = 'cats' WHERE Term = 'cat'");
  db->exec("DELETE FROM ontologie_change_rows WHERE change_id = 3 AND term = 'dog'");
  const std::string rename = db->query("SELECT MAX(id) FROM ontologie_change_rows").at(0).at(0);
  EXPECT_EQ(findings(),
            "history: trigger ontologie_record_row_not_deleted is missing\n"
            "history: row " +
                rename +
                " of entry 4 renames term 1 from a text the record does not hold\n"
                "history: term 2 (dog) is stored but not in the record\n");
  ASSERT_EQ(run({"history", "disable"}).status, 0);
  std::string off = findings();
  EXPECT_EQ(off.substr(0, 35), "history: the record is off since 20") << off;
  if (tool_layout()) {
    ASSERT_EQ(run({"history", "enable"}).status, 0);
    testsupport::run_program({testsupport::bin_path("ontcomm"), "newont"}, "", db->env());
    // newont's tables lack the search's key as they lack the triggers.
    EXPECT_EQ(findings(),
              "history: the record is off: its triggers are gone without an entry saying so\n"
              "search index: missing; ontologie index adds it\n");
  }
}

// An account that may only read (the pages') sees no trigger: it knows
// the record's state by its entries, and its check still finds rows that
// the record does not account for.
TEST_P(Record, AnAccountThatMayOnlyReadChecksTheRecordByItsRows) {
  const char* dir = std::getenv("ONTOLOGIE_TEST_DB_DIR");
  if (dir == nullptr) GTEST_SKIP() << "no administrator of the test database server";
  auto admin = [dir](const std::string& statements) {
    return testsupport::run_program(
        {"/usr/bin/mariadb", std::string("--defaults-file=") + dir + "/admin.cnf", "--batch"},
        statements);
  };
  const std::string user = db->name();
  ASSERT_EQ(admin("CREATE USER '" + user + "'@'%' IDENTIFIED BY 'reads'; GRANT SELECT ON `" +
                  db->name() + "`.* TO '" + user + "'@'%';")
                .status,
            0);
  testsupport::EnvOverrides reader = db->env();
  reader["ONTOLOGIE_DB_USER"] = user;
  reader["ONTOLOGIE_DB_PASSWORD"] = "reads";
  add_term("cat");
  testsupport::ProcessResult status = run_ontologie({"history", "status"}, reader);
  EXPECT_EQ(status.out.substr(0, 9), "on since ") << status.out << status.err;
  EXPECT_EQ(run_ontologie({"check"}, reader).out, "");
  db->exec("DROP TRIGGER ontologie_record_term_added");
  add_term("dog");
  EXPECT_EQ(run_ontologie({"check"}, reader).out,
            "history: term 2 (dog) is stored but not in the record\n");
  admin("DROP USER '" + user + "'@'%';");
}

INSTANTIATE_TEST_SUITE_P(Layouts, Record, ::testing::Values("tool", "server"), layout_name);

}  // namespace
