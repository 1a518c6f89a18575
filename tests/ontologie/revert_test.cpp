// ontologie revert: one entry undone, or the ontology returned to an
// earlier entry, each a new entry; refused, with what is in the way and
// nothing written, where the tables have moved on.
#include "tests/ontologie/fixture.h"

namespace {

using testsupport::Rows;

// Drives ontologie revert on a small tree, animal over mammal over dog and cat, and judges it by
// text snapshots of the tables and by the entries the record gained. The set-up starts the record
// before it adds the tree, so those additions are entries too. A test then changes the tables,
// takes the number of the entry this made, and passes it to revert. That number is the highest in
// the record, so it has to be read before anything else writes.
class Revert : public OntologieTest {
 protected:
  void SetUp() override {
    OntologieTest::SetUp();
    // A skip in the base set-up returns from that function alone, so it has to be asked about
    // here.
    if (IsSkipped()) return;
    ASSERT_EQ(run({"init", "--layout", GetParam()}).status, 0);
    // init made entry 1; the four terms become entries 2 to 5 and the relations 6 to 8.
    for (const char* term : {"animal", "mammal", "dog", "cat"}) add_term(term);
    add_relation("animal", "mammal");
    add_relation("mammal", "dog");
    add_relation("mammal", "cat");
  }

  std::string id_column() const { return tool_layout() ? "ID_Term" : "ID_Termu"; }
  // The latest entry, after the statement that made it.
  std::string last_entry() {
    return db->query("SELECT MAX(id) FROM ontologie_changes").at(0).at(0);
  }
  // The statement has to change something: one without effect makes no entry, and the number
  // returned would be that of an older one.
  std::string sql_entry(const std::string& statement) {
    db->exec(statement);
    return last_entry();
  }
  // Removes a term with its relations in one statement where the tables
  // take them along (the server's), else relations first in one entry.
  std::string remove_with_relations(const std::string& term) {
    std::string id = "(SELECT " + id_column() + " FROM termy WHERE Term = '" + term + "')";
    if (tool_layout()) {
      // Makes the statements that follow share one entry until the variable is NULL again; with
      // two entries, undoing the last would bring back the term without its relations.
      db->exec("SET @ontologie_change_scope = 'connection'");
      // Finds the relations through the term's text, so it has to run while the term is still
      // stored.
      db->exec("DELETE r FROM relacje r, termy t WHERE t.Term = '" + term +
               "' AND t.ID_Term IN (r.ID_TermGen, r.ID_TermSpec)");
      db->exec("DELETE FROM termy WHERE Term = '" + term + "'");
      db->exec("SET @ontologie_change_scope = NULL");
      return last_entry();
    }
    return sql_entry("DELETE FROM termy WHERE Term = '" + term + "'");
  }
  // Every term with its identifier, and every relation, as the tables hold them.
  std::string tables() {
    // Identifiers are part of the snapshot, so a term restored under a new one counts as
    // different.
    std::string text;
    for (const auto& row :
         db->query("SELECT " + id_column() + ", Term FROM termy ORDER BY " + id_column()))
      text += row[0] + " " + row[1] + "\n";
    return text + output({"relations"});
  }
};

TEST_P(Revert, BringsARemovedTermBackWithItsRelationsAndCanBeRevertedItself) {
  const std::string before = tables();
  const std::string removal = remove_with_relations("mammal");
  const std::string after = tables();
  ASSERT_NE(before, after);
  // The three relations are mammal's links to animal, dog and cat. The removal is entry 9, so its
  // revert is entry 10.
  EXPECT_EQ(output({"revert", removal}), "entry " + std::to_string(std::stoi(removal) + 1) +
                                             " undoes entry " + removal +
                                             ": added 1 term and 3 relations\n");
  EXPECT_EQ(tables(), before);
  EXPECT_EQ(db->query("SELECT kind, target FROM ontologie_changes WHERE id = " + last_entry()),
            (Rows{{"revert", removal}}));
  const std::string revert = last_entry();
  EXPECT_EQ(output({"revert", revert}).substr(0, 6), "entry ");
  EXPECT_EQ(tables(), after);
  EXPECT_EQ(output({"check"}), "");
}

TEST_P(Revert, RefusesWhatTheTablesHaveMovedOnFromAndWritesNothing) {
  struct Case {
    const char* what;
    // The ! stands where the entry to undo is the latest one. REL and UNREL add or remove a
    // relation by its two terms; the rest is SQL.
    std::vector<std::string> before;  // statements making the entry to undo, then those after
    std::string in_the_way;
  } cases[] = {
      {"a removed term added again",
       {"DELETE FROM relacje", "DELETE FROM termy WHERE Term = 'cat'", "!",
        "INSERT INTO termy (Term) VALUES ('cat')"},
       "cat was added again by entry "},
      {"an added term related since",
       {"INSERT INTO termy (Term) VALUES ('emu')", "!", "REL animal emu"},
       "emu has relations that came after it: animal is broader than emu"},
      {"an added relation removed since",
       {"REL animal cat", "!", "UNREL animal cat"},
       "the relation animal is broader than cat was removed again"},
      {"a rename renamed again",
       {"UPDATE termy SET Term = 'hound' WHERE Term = 'dog'", "!",
        "UPDATE termy SET Term = 'hund' WHERE Term = 'hound'"},
       "hound is no longer stored as it was renamed"},
      {"a removed relation that would close a cycle",
       {"UNREL mammal dog", "!", "REL dog animal"},
       "the relation mammal is broader than dog would close the cycle mammal → animal → dog → "
       "mammal"},
  };
  for (const Case& c : cases) {
    // The cases delete and rename terms that later ones need, so each begins with the set-up run
    // again.
    SetUp();
    std::string entry;
    for (const std::string& statement : c.before) {
      if (statement == "!") {
        entry = last_entry();
      } else if (statement.rfind("REL ", 0) == 0 || statement.rfind("UNREL ", 0) == 0) {
        // The last space parts the two terms, so they must be single words: in REL animal emu,
        // first is 4 and space is 10, which gives animal and emu.
        std::size_t space = statement.rfind(' ');
        std::size_t first = statement.find(' ') + 1;
        std::string general = statement.substr(first, space - first);
        std::string specific = statement.substr(space + 1);
        if (statement[0] == 'R') {
          add_relation(general, specific);
        } else {
          std::string id = id_column();
          std::string g = tool_layout() ? "ID_TermGen" : "ID_Termu1";
          std::string s = tool_layout() ? "ID_TermSpec" : "ID_Termu2";
          db->exec("DELETE r FROM relacje r, termy a, termy b WHERE r." + g + " = a." + id +
                   " AND r." + s + " = b." + id + " AND a.Term = '" + general + "' AND b.Term = '" +
                   specific + "'");
        }
      } else {
        db->exec(statement);
      }
    }
    const std::string tables_then = tables();
    const std::string entries_then = last_entry();
    const testsupport::ProcessResult refused = run({"revert", entry});
    EXPECT_EQ(refused.status, 1) << c.what;
    EXPECT_EQ(
        refused.err.rfind("ontologie: entry " + entry + " cannot be undone: " + c.in_the_way, 0),
        0u)
        << c.what << "\n"
        << refused.err;
    EXPECT_EQ(tables(), tables_then) << c.what;
    // Entries are counted as well, since a refusal that came after opening one would leave its
    // trace here even with the tables unchanged.
    EXPECT_EQ(db->query("SELECT COUNT(*) FROM ontologie_changes WHERE id > " + entries_then),
              Rows{{"0"}})
        << c.what;
  }
}

TEST_P(Revert, RefusesTheRecordsOwnEntries) {
  // Status 2 marks an entry that cannot be asked for, unlike the 1 of a refusal over what the
  // tables hold.
  const testsupport::ProcessResult refused = run({"revert", "1"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.err, "ontologie: entry 1 starts the record; it changed nothing to undo\n");
  EXPECT_EQ(run({"revert", "99"}).err, "ontologie: no entry 99 in the record\n");
}

// revert --to: the tables exactly as they were right after the entry,
// identifiers included, however much has happened since, renames that
// swap two texts among it.
TEST_P(Revert, ReturnsToHowTheTablesWereAfterAnEntry) {
  const std::string point = last_entry();
  const std::string then = tables();
  remove_with_relations("cat");
  db->exec("UPDATE termy SET Term = 'tmp' WHERE Term = 'dog'");
  // With tmp in between, identifier 2 ends up as dog and 3 as mammal, so the return has to swap
  // texts between stored terms.
  db->exec("UPDATE termy SET Term = 'dog' WHERE Term = 'mammal'");
  db->exec("UPDATE termy SET Term = 'mammal' WHERE Term = 'tmp'");
  db->exec("INSERT INTO termy (Term) VALUES ('emu'), ('owl')");
  add_relation("animal", "emu");
  const std::string now = tables();
  const std::string latest = last_entry();
  const testsupport::ProcessResult back = run({"revert", "--to", point});
  ASSERT_EQ(back.status, 0) << back.err;
  // The removal, the three renames, the double insertion and the relation are entries 9 to 14, so
  // the return is entry 15.
  EXPECT_EQ(back.out.rfind("entry " + std::to_string(std::stoi(latest) + 1) + " returns to entry " +
                               point + ": ",
                           0),
            0u)
      << back.out;
  EXPECT_EQ(tables(), then);
  EXPECT_EQ(output({"check"}), "");
  // And forward again, by undoing the return.
  EXPECT_EQ(run({"revert", last_entry()}).status, 0);
  EXPECT_EQ(tables(), now);
  const testsupport::ProcessResult before_record = run({"revert", "--to", "0"});
  EXPECT_EQ(before_record.status, 2);
}

INSTANTIATE_TEST_SUITE_P(Layouts, Revert, ::testing::Values("tool", "server"), layout_name);

}  // namespace
