// ontologie history: the record's entries newest first, filtered, paged by
// key, as text and JSON, and one entry's rows in full.
#include <nlohmann/json.hpp>

#include "tests/ontologie/fixture.h"

namespace {

// Runs the history command against a small record whose entries are known, and checks its text,
// JSON, filters, paging and messages. SetUp makes the tables with init and then runs five
// statements under two writers' names, so the tests can refer to entries 1 to 6 by number; a test
// that writes more goes on from 7. Expected times are read back from the record, since they differ
// from run to run. The last test stands apart: it makes its own database with no record and checks
// what history answers there.
class History : public OntologieTest {
 protected:
  void SetUp() override {
    OntologieTest::SetUp();
    // A skip in the base SetUp returns from that function only, so without this check init would
    // still run.
    if (IsSkipped()) return;
    // init itself makes entry 1, of kind enable; the entry numbers the tests use count on from it.
    ASSERT_EQ(run({"init", "--layout", GetParam()}).status, 0);
    // Entries 2 to 6: alice adds three terms and a relation, bob renames
    // and removes.
    db->exec("SET @ontologie_user = 'alice'");
    add_term("animal");
    // One INSERT of two rows is one entry, so dog and cat share entry 3.
    db->exec("INSERT INTO termy (Term) VALUES ('dog'), ('cat')");
    add_relation("animal", "dog");
    // The variable holds for the connection until it is set again, so entries 5 and 6 both carry
    // bob's name.
    db->exec("SET @ontologie_user = 'bob'");
    db->exec("UPDATE termy SET Term = 'hound' WHERE Term = 'dog'");
    db->exec("DELETE FROM termy WHERE Term = 'cat'");
  }

  // When entry id was made, as history shows it.
  std::string at(int id) {
    return db
        ->query(
            "SELECT DATE_FORMAT(at, '%Y-%m-%dT%H:%i:%sZ') FROM ontologie_changes WHERE "
            "id = " +
            std::to_string(id))
        .at(0)
        .at(0);
  }

  // The entries' numbers, in the order listed.
  std::string ids(const std::vector<std::string>& filter) {
    std::vector<std::string> args = {"history", "--rows", "0"};
    args.insert(args.end(), filter.begin(), filter.end());
    std::string list;
    std::string out = output(args);
    // With no rows listed an entry is one line, its number standing before the first tab. The
    // output must end in a newline: otherwise find gives npos, and npos + 1 wraps to 0, the start
    // again.
    for (std::size_t at = 0; at < out.size(); at = out.find('\n', at) + 1) {
      list += (list.empty() ? "" : " ") + out.substr(at, out.find('\t', at) - at);
    }
    return list;
  }
};

TEST_P(History, ListsEntriesNewestFirstWithTheirRows) {
  EXPECT_EQ(
      output({"history", "--limit", "3"}),
      "6\t" + at(6) + "\tbob\t-\tremoved term cat\n\tremove_term\tcat\n" + "5\t" + at(5) +
          "\tbob\t-\trenamed term dog to hound\n\trename_term\tdog\thound\n" + "4\t" + at(4) +
          "\talice\t-\tadded relation: animal is broader than dog\n\tadd_relation\tanimal\tdog\n");
}

// An entry number given to --since or --before is itself left out: 4 gives 6 5 one way and 3 2 1
// the other. Filters given together must each hold: dog matches 5 4 3, and adding alice and
// --since 3 leaves 4.
TEST_P(History, FiltersByTermWriterAndTime) {
  struct Case {
    std::vector<std::string> filter;
    std::string ids;
  } cases[] = {
      {{}, "6 5 4 3 2 1"},
      {{"--term", "dog"}, "5 4 3"},   // added, related, renamed away
      {{"--term", "hound"}, "5"},     // the rename's new text
      {{"--term", "animal"}, "4 2"},  // a relation names both its terms
      {{"--term", "emu"}, ""},
      {{"--by", "bob"}, "6 5"},
      {{"--by", "carol"}, ""},
      {{"--by", "ontologie"}, "6 5 4 3 2 1"},  // the tests' account
      {{"--since", "4"}, "6 5"},
      {{"--since", "2000-01-01"}, "6 5 4 3 2 1"},
      {{"--since", "2999-01-01T00:00Z"}, ""},
      {{"--before", "4"}, "3 2 1"},
      {{"--by", "alice", "--term", "dog", "--since", "3"}, "4"},
  };
  for (const Case& c : cases) {
    std::string name;
    for (const std::string& arg : c.filter) name += arg + " ";
    EXPECT_EQ(ids(c.filter), c.ids) << name;
  }
  // A value that cannot be read is a usage error, status 2, unlike the status 1 for an entry that
  // does not exist.
  const testsupport::ProcessResult bad = run({"history", "--since", "yesterday"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("--since: an entry's number or a time"), std::string::npos) << bad.err;
}

TEST_P(History, PagesByKeyInJson) {
  // Six entries at four to a page: the first page holds 6 to 3, so next says before 3; the second
  // holds 2 and 1, and its next is null.
  nlohmann::json first =
      nlohmann::json::parse(output({"history", "--format", "json", "--limit", "4"}));
  ASSERT_EQ(first["changes"].size(), 4u);
  // Index 1 is entry 5, the rename. dog was the second term inserted, hence id 2, and a rename
  // keeps the id, so both ids are equal.
  EXPECT_EQ(first["changes"][1]["rows"][0], (nlohmann::json{{"action", "rename_term"},
                                                            {"term", "dog"},
                                                            {"term_id", 2},
                                                            {"other_term", "hound"},
                                                            {"other_id", 2}}));
  EXPECT_EQ(first["changes"][3]["person"], "alice");
  EXPECT_EQ(first["changes"][3]["counts"]["terms_added"], 2);
  ASSERT_EQ(first["next"], (nlohmann::json{{"before", 3}}));
  nlohmann::json rest = nlohmann::json::parse(
      output({"history", "--format", "json", "--limit", "4", "--before", "3"}));
  EXPECT_EQ(rest["changes"].size(), 2u);
  EXPECT_EQ(rest["changes"][1]["kind"], "enable");
  EXPECT_EQ(rest["next"], nullptr);
}

TEST_P(History, ShowsEveryRowOfAnEntry) {
  db->exec("INSERT INTO termy (Term) VALUES ('a'), ('b'), ('c')");
  EXPECT_EQ(ids({"--limit", "1"}), "7");
  // Three rows with two shown leave the 1 that the closing note counts.
  std::string listed = output({"history", "--limit", "1", "--rows", "2"});
  EXPECT_NE(listed.find("\tadd_term\tb\n\t... 1 more (ontologie history show 7)\n"),
            std::string::npos)
      << listed;
  std::string shown = output({"history", "show", "7"});
  // The first line carries the entry's time, so the comparison starts after it.
  EXPECT_EQ(shown.substr(shown.find('\n') + 1), "\tadd_term\ta\n\tadd_term\tb\n\tadd_term\tc\n");
  nlohmann::json json = nlohmann::json::parse(output({"history", "show", "7", "--format", "json"}));
  EXPECT_EQ(json["rows"].size(), 3u);
  EXPECT_EQ(json["summary"], "added 3 terms");
  const testsupport::ProcessResult missing = run({"history", "show", "99"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "ontologie: no entry 99 in the record\n");
}

TEST(HistoryRecord, IsNamedWhenAbsent) {
  REQUIRE_DATABASE();
  testsupport::TestDatabase db;
  ASSERT_EQ(run_ontologie({"init", "--layout", "server", "--no-history"}, db.env()).status, 0);
  const testsupport::ProcessResult listed = run_ontologie({"history"}, db.env());
  EXPECT_EQ(listed.status, 1);
  EXPECT_EQ(listed.err, "ontologie: database " + db.name() +
                            " keeps no record of changes (history enable starts it)\n");
  // The same absence is an error on stderr for the listing but an answer on stdout for status;
  // both exit with 1.
  const testsupport::ProcessResult status = run_ontologie({"history", "status"}, db.env());
  EXPECT_EQ(status.status, 1);
  EXPECT_EQ(status.out, "off: never enabled in this database (history enable starts it)\n");
}

INSTANTIATE_TEST_SUITE_P(Layouts, History, ::testing::Values("tool", "server"), layout_name);

}  // namespace
