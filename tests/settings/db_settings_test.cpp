// The shared settings reader, below the programs' own defaults.
#include "settings/db_settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

namespace {

// Each row gives a text, the lowest port accepted and the result, where -1 means refused: "0" is a
// port when the lowest is 0, but not when it is 1. Leading zeros pass, while a sign, a blank on
// either side, a letter or a number too long for a long is refused.
TEST(Port, DigitsOnlyFromTheLowestTo65535) {
  const struct {
    const char* text;
    long lowest;
    long port;
  } cases[] = {
      {"0", 0, 0},
      {"0", 1, -1},
      {"1", 1, 1},
      {"65535", 0, 65535},
      {"65536", 0, -1},
      {"000080", 0, 80},
      {"", 0, -1},
      {"+80", 0, -1},
      {"-1", 0, -1},
      {" 80", 0, -1},
      {"80 ", 0, -1},
      {"8O", 0, -1},
      {"99999999999999999999999", 0, -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(settings::parse_port(c.text, c.lowest), c.port) << '"' << c.text << '"';
}

TEST(DbSettings, TheCallerGivesTheHostAndABadPortStillFillsTheRest) {
  // A value inherited from the test run's environment would replace the defaults expected below.
  for (const char* name : {"ONTOLOGIE_DB_HOST", "ONTOLOGIE_DB_SOCKET", "ONTOLOGIE_DB_USER",
                           "ONTOLOGIE_DB_PASSWORD", "ONTOLOGIE_DB_NAME"})
    unsetenv(name);
  // The trailing x spoils the whole port: the reader reports -1 and leaves 0, not 3306.
  setenv("ONTOLOGIE_DB_PORT", "3306x", 1);
  settings::DbSettings s;
  EXPECT_EQ(settings::read_db_settings(&s, "db.example"), -1);
  EXPECT_STREQ(s.host, "db.example");
  EXPECT_EQ(s.port, 0u);
  EXPECT_STREQ(s.user, "root");
  EXPECT_STREQ(s.database, "ontologie");
  unsetenv("ONTOLOGIE_DB_PORT");
}

}  // namespace

// A name with a quote or backslash is left out whole, not escaped, since a quote would end the SQL
// string early. The change scope does not depend on it and stays.
TEST(SessionStatement, NamesTheProgramAndItsEntriesOnlyInPlainWords) {
  const std::string mode = settings::kSessionModeStatement;
  struct Case {
    const char* program;
    bool per_connection;
    std::string statement;
  } cases[] = {
      {nullptr, false, mode},
      {"", false, mode},
      {"server", true,
       mode + ", @ontologie_program='server', @ontologie_change_scope='connection'"},
      {"ontologie serve", false, mode + ", @ontologie_program='ontologie serve'"},
      {"a-b_c.1", false, mode + ", @ontologie_program='a-b_c.1'"},
      {"x', @ontologie_user='y", false, mode},
      {"back\\slash", true, mode + ", @ontologie_change_scope='connection'"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(settings::session_statement(c.program, c.per_connection), c.statement)
        << (c.program ? c.program : "(null)");
  }
}
