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

// Arguments are joined with one space each, so one argument holding spaces
// and separate arguments give the same command.
TEST_F(OntcommTest, ArgumentsAreJoinedBySpaces) {
  fresh_ontology();
  EXPECT_EQ(run({"insterm cat"}), "#0 ok\n");
  EXPECT_EQ(run({"insterm", "cat"}), "#7 : term already exists\n");
  EXPECT_EQ(run({"insterm", "dog"}), "#0 ok\n");
  EXPECT_EQ(run({"insrel cat", "dog"}), "#0 ok\n");
  EXPECT_EQ(run({"gen  dog"}), "<dog, cat>\n#0 ok\n");
  EXPECT_EQ(term_rows(), (testsupport::Rows{{"cat", "1"}, {"dog", "2"}}));
}

}  // namespace

}  // namespace tool
