// init: the empty tables of either layout, exactly as their own programs
// make them with the search's key, and never over tables that exist.
#include "tests/ontologie/fixture.h"

namespace {

using testsupport::ProcessResult;

// Runs init on an empty database, on one that already holds tables, and with no layout chosen. The
// created tables are checked by comparing their SHOW CREATE TABLE text with that of tables the
// fixture makes in a second database. The refusals are checked by status and message, and by what
// the database holds afterwards.
class Init : public OntologieTest {
 protected:
  // SHOW CREATE TABLE of both tables in database db.
  std::string definitions(testsupport::TestDatabase& in) {
    // Column 1 of the reply is the definition. It does not name the database, so texts from two
    // databases can be compared.
    std::string text;
    for (const std::string table : {"termy", "relacje"}) {
      text += in.query("SHOW CREATE TABLE " + table).at(0).at(1) + "\n";
    }
    return text;
  }
};

TEST_P(Init, CreatesTheTablesOfTheLayout) {
  const ProcessResult result = run({"init", "--layout", GetParam()});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, "created termy and relacje in the " + GetParam() + " layout in database " +
                            db->name() + "; changes are recorded from entry 1\n");
  const std::string made = definitions(*db);
  // The same tables, made by the layout's own statements, with the
  // search's key.
  std::unique_ptr<testsupport::TestDatabase> made_by_hand = std::move(db);
  // The fixture's helpers work on db, so a second database takes its place here. Until the swap
  // below, made_by_hand holds the one init filled.
  db = std::make_unique<testsupport::TestDatabase>();
  create_tables();
  EXPECT_EQ(made, definitions(*db));
  // Puts init's database back, so that terms and stats read the tables init made.
  std::swap(db, made_by_hand);
  EXPECT_EQ(output({"terms"}), "");
  EXPECT_EQ(output({"stats"}).substr(0, 8), "terms\t0\n");
}

TEST_P(Init, RefusesWhereTablesExist) {
  create_tables();
  add_term("cat");
  const std::string other = tool_layout() ? "server" : "tool";
  // Existing tables stop init whichever layout is asked for, their own or the other.
  for (const std::string& layout : {GetParam(), other}) {
    const ProcessResult result = run({"--layout", layout, "init"});
    EXPECT_EQ(result.status, 1) << layout;
    EXPECT_EQ(result.err, "ontologie: init: database " + db->name() +
                              " holds termy, relacje already; init creates tables only where "
                              "there are none\n");
  }
  // One table of the two is enough for a refusal, and the message then names termy alone; the
  // stored cat must survive.
  db->exec("DROP TABLE relacje");
  const ProcessResult result = run({"init", "--layout", GetParam()});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find(" holds termy already"), std::string::npos) << result.err;
  EXPECT_EQ(db->query("SELECT Term FROM termy"), testsupport::Rows{{"cat"}});
}

INSTANTIATE_TEST_SUITE_P(Layouts, Init, ::testing::Values("tool", "server"), layout_name);

// Without --layout init exits with 2 and leaves the database without tables, rather than falling
// back on a default.
TEST(InitLayout, MustBeChosen) {
  REQUIRE_DATABASE();
  testsupport::TestDatabase db;
  const ProcessResult result = run_ontologie({"init"}, db.env());
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err,
            "ontologie: init: say which tables to create with --layout tool or --layout server\n");
  EXPECT_EQ(db.query("SHOW TABLES"), testsupport::Rows{});
}

}  // namespace
