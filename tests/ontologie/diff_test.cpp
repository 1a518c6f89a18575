// ontologie diff and import --sync: what differs between the stored
// ontology and a file, or two files, in every format import reads; and a
// sync that writes exactly that difference as one entry.
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/ontologie/fixture.h"

namespace {

using testsupport::Rows;

const char* const kFormats[] = {"turtle", "ntriples", "csv", "json"};
const char* const kExtensions[] = {"ttl", "nt", "csv", "json"};

// What makes the first state into the second, as diff prints it.
const char kDifference[] =
    "-term\tmammal\n"
    "+term\temu\n"
    "-relation\tanimal\tmammal\n"
    "-relation\tmammal\tcat\n"
    "+relation\tanimal\tcat\n"
    "+relation\tanimal\temu\n";

class Diff : public OntologieTest {
 protected:
  void SetUp() override {
    OntologieTest::SetUp();
    if (IsSkipped()) return;
    ASSERT_EQ(run({"init", "--layout", GetParam()}).status, 0);
    first_state();
  }
  void TearDown() override {
    for (const std::string& file : files_) std::remove(file.c_str());
  }

  void first_state() {
    for (const char* term : {"animal", "mammal", "cat", "dog"}) add_term(term);
    add_relation("animal", "mammal");
    add_relation("mammal", "cat");
    add_relation("animal", "dog");
  }
  // From the first state to the second: mammal goes, emu comes, cat moves
  // up to animal.
  void second_state() {
    db->exec("DELETE FROM relacje");
    db->exec("DELETE FROM termy WHERE Term = 'mammal'");
    add_term("emu");
    add_relation("animal", "cat");
    add_relation("animal", "dog");
    add_relation("animal", "emu");
  }
  // The stored ontology exported to a file of the test's own.
  std::string exported(const std::string& name, std::size_t format) {
    std::string file =
        testing::TempDir() + "diff_" + GetParam() + "_" + name + "." + kExtensions[format];
    files_.push_back(file);
    EXPECT_EQ(run({"export", "--format", kFormats[format], "-o", file}).status, 0);
    return file;
  }

 private:
  std::vector<std::string> files_;
};

TEST_P(Diff, ComparesTheStoredOntologyAndFilesInEveryFormat) {
  std::vector<std::string> before, after;
  for (std::size_t f = 0; f < std::size(kFormats); ++f) before.push_back(exported("before", f));
  second_state();
  for (std::size_t f = 0; f < std::size(kFormats); ++f) {
    after.push_back(exported("after", f));
    testsupport::ProcessResult files = run({"diff", before[f], after[f]});
    EXPECT_EQ(files.status, 1) << kFormats[f];
    EXPECT_EQ(files.out, kDifference) << kFormats[f];
    EXPECT_EQ(run({"diff", after[f]}).out, "") << kFormats[f];
    EXPECT_EQ(run({"diff", after[f]}).status, 0) << kFormats[f];
  }
  // The stored one against a file: what a sync of the file would do.
  testsupport::ProcessResult stored = run({"diff", before[2]});
  EXPECT_EQ(stored.status, 1);
  EXPECT_EQ(stored.out,
            "-term\temu\n+term\tmammal\n-relation\tanimal\tcat\n-relation\tanimal\temu\n"
            "+relation\tanimal\tmammal\n+relation\tmammal\tcat\n");
  nlohmann::json json =
      nlohmann::json::parse(run({"diff", "--format", "json", before[0], after[3]}).out);
  EXPECT_EQ(json["terms"], (nlohmann::json{{"removed", {"mammal"}}, {"added", {"emu"}}}));
  EXPECT_EQ(json["relations"]["removed"][1],
            (nlohmann::json{{"general", "mammal"}, {"specific", "cat"}}));
  EXPECT_EQ(json["relations"]["added"].size(), 2u);
  // A file of another format than its name says, named with --input-format.
  EXPECT_EQ(run({"diff", "--input-format", "csv", after[2], after[2]}).out, "");
}

TEST_P(Diff, ASyncWritesOnlyTheDifferenceAsOneEntry) {
  second_state();
  const std::string target = exported("target", 2);
  const std::string target_export = output({"export", "--format", "turtle"});
  db->exec("DELETE FROM relacje");
  db->exec("DELETE FROM termy");
  first_state();
  const std::string entries = db->query("SELECT MAX(id) FROM ontologie_changes").at(0).at(0);
  EXPECT_EQ(output({"import", "--sync", "--dry-run", target}),
            "-term\tmammal\n+term\temu\n-relation\tanimal\tmammal\n-relation\tmammal\tcat\n"
            "+relation\tanimal\tcat\n+relation\tanimal\temu\n");
  EXPECT_EQ(db->query("SELECT MAX(id) FROM ontologie_changes").at(0).at(0), entries);
  EXPECT_EQ(output({"import", "--sync", target}),
            "removed 1 term and 2 relations, added 1 term and 2 relations\n");
  EXPECT_EQ(output({"export", "--format", "turtle"}), target_export);
  const std::string id = std::to_string(std::stoi(entries) + 1);
  EXPECT_EQ(db->query("SELECT kind, source, terms_added, terms_removed, relations_added, "
                      "relations_removed FROM ontologie_changes WHERE id > " +
                      entries),
            (Rows{{"sync", target, "1", "1", "2", "2"}}));
  // The terms that stay keep their rows: only the difference was written.
  EXPECT_EQ(db->query("SELECT COUNT(*) FROM ontologie_change_rows WHERE change_id = " + id +
                      " AND 'dog' IN (term, other_term)"),
            Rows{{"0"}});
  EXPECT_EQ(output({"import", "--sync", target}),
            "removed 0 terms and 0 relations, added 0 terms and 0 relations\n");
  EXPECT_EQ(run({"diff", target}).status, 0);
  // And undone as a whole.
  EXPECT_EQ(run({"revert", id}).status, 0);
  testsupport::ProcessResult back = run({"diff", target});
  EXPECT_EQ(back.out, kDifference);
  EXPECT_EQ(run({"import", "--sync", "--replace", target}).status, 2);
}

INSTANTIATE_TEST_SUITE_P(Layouts, Diff, ::testing::Values("tool", "server"), layout_name);

}  // namespace
