// The command line and the replies that need no table.
#include "tests/tool/ontcomm_fixture.h"

namespace tool {

namespace {

TEST_F(OntcommTest, NoArgumentsPrintsNothing) { EXPECT_EQ(run({}), ""); }

TEST_F(OntcommTest, RepliesWithoutTables) {
  const struct {
    std::vector<std::string> args;
    const char* out;
  } cases[] = {
      {{""}, "\n"},
      {{"   "}, "\n"},
      // Text that the grammar does not take, or a word too many: nothing runs.
      {{"QUIT"}, "#3 : unknown command\n"},
      {{"quit"}, "#0 : bye\n"},
      {{"quit", "now"}, "#3 : unknown command\n"},
      {{"hello"}, "#3 : unknown command\n"},
      {{"Quit"}, "#3 : unknown command\n"},
      {{"gens", "dog"}, "#3 : unknown command\n"},
      {{"genall"}, "#-10 genall is not implemented yet\n"},
      {{"genall", "dog", "cat"}, "#3 : unknown command\n"},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const std::string& arg : c.args) shown += "[" + arg + "]";
    EXPECT_EQ(run(c.args), c.out) << shown;
  }
}

// The arguments are joined with one space after each, and the command runs
// only when that text reads as the words were given: one argument holding
// words and single spaces is those words, but an empty word before another,
// or a space that is not one word's separator, would shift or drop a word,
// and runs nothing. In order, on one set of tables.
TEST_P(OntcommTables, CommandLineWordsAreReadAsGiven) {
  fresh_ontology();
  const struct {
    std::vector<std::string> args;
    const char* out;
  } cases[] = {
      {{"insterm cat"}, "#0 ok\n"},
      {{"insterm", "cat"}, "#7 : term already exists\n"},
      {{"insterm", "horse"}, "#0 ok\n"},
      {{"insterm", ""}, "#0 ok\n"},  // the empty term, as insterm alone stores it
      {{"insterm"}, "#7 : term already exists\n"},
      {{"insrel cat", "horse"}, "#0 ok\n"},
      // Would store horse above the empty term.
      {{"insrel", "", "horse"}, "#3 : unknown command\n"},
      {{"remrel", "", "horse"}, "#3 : unknown command\n"},
      // The empty term last is where it was given.
      {{"insrel", "horse", ""}, "#0 ok\n"},
      {{"", "insrel", "cat", "horse"}, "#3 : unknown command\n"},
      {{"insrel", "cat", "", "horse"}, "#3 : unknown command\n"},
      {{"insrel", "cat", "horse", ""}, "#3 : unknown command\n"},
      {{"gen", "horse", ""}, "#3 : unknown command\n"},
      {{"quit", ""}, "#3 : unknown command\n"},
      {{"insterm", "", ""}, "#3 : unknown command\n"},
      // Spaces before, after or beside another inside a word.
      {{" insterm", "dog"}, "#3 : unknown command\n"},
      {{"insterm ", "dog"}, "#3 : unknown command\n"},
      {{"insterm", " dog"}, "#3 : unknown command\n"},
      {{"insterm", "dog "}, "#3 : unknown command\n"},
      {{"insterm  dog"}, "#3 : unknown command\n"},
      {{"insrel", "cat ", "horse"}, "#3 : unknown command\n"},
      {{"remterm", "cat", " "}, "#3 : unknown command\n"},
      {{"insterm9"}, "#3 : unknown command\n"},
      {{"gen", "horse"}, "<horse, cat>\n#0 ok\n"},
      // Spaces alone name no command.
      {{"", ""}, "\n"},
      {{" "}, "\n"},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const std::string& arg : c.args) shown += "[" + arg + "]";
    EXPECT_EQ(run(c.args), c.out) << shown;
  }
  EXPECT_EQ(term_rows(), (testsupport::Rows{{"cat", "1"}, {"horse", "2"}, {"", "3"}}));
  EXPECT_EQ(relation_rows(), (testsupport::Rows{{"cat", "horse"}, {"horse", ""}}));
}

}  // namespace

}  // namespace tool
