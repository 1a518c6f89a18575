// The library's pieces that need no database: the choice of suggestions
// for a missing term, the statements of a schema script, the term view's
// statement kept between calls, and which errors of the database mean a
// crashed table.
#include <gtest/gtest.h>

#include "ontologie/nearest_choice.h"
#include "ontologie/server_schema.h"
#include "ontologie/statements.h"
#include "ontologie/tables.h"

namespace ontologie {
namespace {

// Runs tables of cases through the library's functions and compares whole results, so that order
// and exact wording count as much as content. The edit distance comes first because the
// suggestions are chosen by it, within a bound that grows with the term's length. The later tests
// follow text to the database and back: scripts cut into statements, a view statement that must
// carry nothing over from an earlier call, and error messages turned into table names and repair
// advice.
TEST(EditDistance, CountsEditsUpToTheCap) {
  struct Case {
    std::string a, b;
    // Past the cap the exact count is given up: a to abcdef takes 5 edits, yet cap 2 gives 3. For
    // ca and abc, a swap plus an insertion between the swapped letters would make 2; the expected
    // 3 means that a swapped pair is not edited again.
    std::size_t cap, distance;
  } cases[] = {
      {"", "", 3, 0},
      {"cat", "cat", 3, 0},
      {"cat", "cats", 3, 1},
      {"cat", "at", 3, 1},
      {"cat", "cut", 3, 1},
      {"dgo", "dog", 3, 1},  // a swap
      {"labrador", "Labrador", 3, 1},
      {"kitten", "sitting", 5, 3},
      {"kitten", "sitting", 2, 3},  // more than the cap: cap + 1
      {"a", "abcdef", 2, 3},
      {"ca", "abc", 3, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(edit_distance(c.a, c.b, c.cap), c.distance) << c.a << " " << c.b;
    // An insertion one way is a deletion the other, so the order of the two texts must not matter.
    EXPECT_EQ(edit_distance(c.b, c.a, c.cap), c.distance) << c.b << " " << c.a;
  }
}

TEST(NearestChoice, LetterCaseFirstThenFewestEdits) {
  struct Case {
    std::string text;
    std::vector<std::string> stored;
    // Cuts the list after ranking: wide, wide10 and wide2 are each one edit from wide1, equal
    // distances go in bytewise order, and limit 2 drops wide2.
    std::size_t limit;
    std::vector<std::string> nearest;
  } cases[] = {
      {"labrador", {"dog", "labradors", "Labrador", "lab"}, 3, {"Labrador", "labradors"}},
      // Letter case before an edit, however close: CAB is one edit from CAT.
      {"CAT", {"CAB", "cat", "Cat"}, 3, {"Cat", "cat", "CAB"}},
      {"wide1", {"wide10", "wide2", "wide", "tide1x"}, 2, {"wide", "wide10"}},
      {"dgo", {"dog", "god"}, 3, {"dog"}},  // god is two edits from three letters
      {"xyzzy", {"dog", "cat"}, 3, {}},
      {"cat", {"cat", "cats"}, 3, {"cats"}},                 // the text itself is no suggestion
      {"cat", {"cats", "cats", "bat"}, 3, {"bat", "cats"}},  // a text stored twice, once
      {"cat", {"cats"}, 0, {}},
  };
  for (const Case& c : cases) {
    NearestChoice choice(c.text, c.limit);
    for (const std::string& stored : c.stored) choice.offer(stored);
    EXPECT_EQ(choice.best(), c.nearest) << c.text;
  }
}

// The cases fit a third of the length rounded to the nearest whole number, but at least 1: 4
// letters give 1, 5 give 2, 8 give 3.
TEST(NearestChoice, AboutOneEditPerThreeLetters) {
  const std::pair<std::string, std::size_t> cases[] = {{"", 1},     {"ab", 1},    {"cat", 1},
                                                       {"lion", 1}, {"horse", 2}, {"labrador", 3}};
  for (const auto& [text, edits] : cases) {
    EXPECT_EQ(NearestChoice(text, 3).max_edits(), edits) << text;
  }
}

TEST(ScriptStatements, SplitAtSemicolonsWithoutComments) {
  // A semicolon inside a comment line must not split, or the rest of that line would turn into a
  // statement. A comment after code stays in the statement, while the closing semicolon and the
  // surrounding blank lines go.
  const std::string script =
      "-- a comment; with a semicolon\n"
      "CREATE TABLE a (\n  x INT -- not a comment line\n);\n"
      "\n  -- indented comment\n"
      "CREATE TABLE b (y INT);\n\n";
  const std::vector<std::string> expected = {"CREATE TABLE a (\n  x INT -- not a comment line\n)",
                                             "CREATE TABLE b (y INT)"};
  EXPECT_EQ(script_statements(script), expected);
  EXPECT_EQ(script_statements("-- only words\n"), std::vector<std::string>());
}

TEST(ScriptStatements, TheServerSchemaIsTwoCreations) {
  std::vector<std::string> statements = script_statements(kServerSchema);
  // Stops the test here on a wrong count, since the lines below index both elements.
  ASSERT_EQ(statements.size(), 2u);
  EXPECT_EQ(statements[0].rfind("CREATE TABLE IF NOT EXISTS termy (", 0), 0u) << statements[0];
  EXPECT_EQ(statements[1].rfind("CREATE TABLE IF NOT EXISTS relacje (", 0), 0u) << statements[1];
  EXPECT_NE(statements[1].find("FOREIGN KEY"), std::string::npos);
}

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Kept between calls, the statement is still the one of its layout, limit
// and term, whichever was asked for before it.
TEST(TermViewStatement, EachCallGetsItsOwnLayoutLimitAndTerm) {
  // The order matters: the server's layout comes back with limit 7 and then with 1000 again, so a
  // kept statement reused for the wrong limit shows up.
  struct Case {
    const Layout* layout;
    std::size_t limit;
    std::string quoted;
  } cases[] = {
      {&kServerLayout, 1000, "'cat'"}, {&kToolLayout, 1000, "'dog'"},
      {&kServerLayout, 7, "'cow'"},    {&kServerLayout, 1000, "'a\\'b'"},
      {&kToolLayout, 3, "'x'"},
  };
  for (const Case& c : cases) {
    std::string statement = sql::term_view(*c.layout, c.quoted, c.limit);
    EXPECT_EQ(count(statement, "= " + c.quoted), 3u) << statement;
    // The closing parenthesis pins the whole number: without it, LIMIT 7 would also match LIMIT
    // 70.
    EXPECT_EQ(count(statement, "LIMIT " + std::to_string(c.limit) + ")"), 2u) << statement;
    EXPECT_NE(statement.find(c.layout->general), std::string::npos) << statement;
    const Layout* other = c.layout == &kServerLayout ? &kToolLayout : &kServerLayout;
    EXPECT_EQ(statement.find(other->general), std::string::npos) << statement;
  }
}

TEST(CrashedTables, TheErrorsOfACrashedTable) {
  using Tables = std::vector<std::string>;
  const Tables both = {"termy", "relacje"};
  // The number alone does not decide: 1030 wraps an engine error, where 127 means a crash and 28 a
  // full disk, and 1034 yields a table when its message names one of the two. A crash that names
  // no table puts both under suspicion.
  struct Case {
    unsigned error;
    std::string message;
    Tables tables;
  } cases[] = {
      {145, "Table './kb/termy' is marked as crashed and should be repaired", {"termy"}},
      {1194, "Table 'relacje' is marked as crashed and should be repaired", {"relacje"}},
      {1195,
       "Table './kb/termy' is marked as crashed and last (automatic?) repair failed",
       {"termy"}},
      {144,
       "Table './kb/relacje' is marked as crashed and last (automatic?) repair failed",
       {"relacje"}},
      {1034, "Index for table './kb/termy' is corrupt; try to repair it", {"termy"}},
      {1030, "Got error 127 \"Record file is crashed\" from storage engine MyISAM", both},
      {126, "Index is corrupted", both},
      // A temporary table on a full disk is no table of the ontology.
      {1034, "Incorrect key file for table '/tmp/#sql_1f_0.MAI'; try to repair it", {}},
      {1030, "Got error 28 \"No space left on device\" from storage engine MyISAM", {}},
      {1146, "Table 'kb.termy' doesn't exist", {}},
      {2013, "Lost connection to server during query", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(crashed_tables_in_error(c.error, c.message), c.tables) << c.error << " " << c.message;
  }
}

TEST(CrashedTables, TheMessageGivesTheRepairStatement) {
  EXPECT_EQ(crashed_tables_message("kb", {"termy"}),
            "table termy of database kb is marked as crashed; repair it with REPAIR TABLE termy");
  EXPECT_EQ(crashed_tables_message("kb", {"termy", "relacje"}),
            "tables termy, relacje of database kb are marked as crashed; repair them with "
            "REPAIR TABLE termy, relacje");
}

}  // namespace
}  // namespace ontologie
