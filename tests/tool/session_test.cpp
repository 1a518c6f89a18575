// One OntComm over several commands: it connects once and selects the
// database before every command.
#include "tests/tool/ontcomm_fixture.h"
#include "tool/ont_comm.h"
#include "tool/ont_comm_error.h"
#include "tool/settings.h"

namespace tool {

namespace {

using testsupport::Rows;

class SessionTest : public OntcommTest {
 protected:
  settings::DbSettings settings() {
    settings::DbSettings s;
    EXPECT_TRUE(read_settings(&s));
    s.database = db->name().c_str();
    return s;
  }
  // The code a command fails with, or -1 when it succeeds.
  static int code_of(OntComm& ont, const std::string& command) {
    try {
      ont.proc_command(command);
      return -1;
    } catch (const OntCommError& error) {
      return error.code;
    }
  }
};

TEST_F(SessionTest, LaterCommandsReuseTheConnection) {
  OntComm ont(settings());
  EXPECT_EQ(ont.proc_command("newont "), "#0 ok");
  EXPECT_EQ(ont.proc_command("insterm dog "), "#0 ok");
  const Rows tool_sessions =
      db->query("SELECT ID FROM information_schema.PROCESSLIST WHERE DB = '" + db->name() +
                "' AND ID <> CONNECTION_ID()");
  ASSERT_EQ(tool_sessions.size(), 1u);
  // Had the command connected anew, the end of the old session would not show.
  db->exec("KILL " + tool_sessions[0][0]);
  EXPECT_EQ(code_of(ont, "quit "), DB_ERROR);
}

TEST_F(SessionTest, EveryCommandSelectsTheDatabase) {
  OntComm ont(settings());
  EXPECT_EQ(code_of(ont, "quit "), BYE);
  db->exec("DROP DATABASE `" + db->name() + "`");
  EXPECT_EQ(code_of(ont, "quit "), DB_ERROR);
  EXPECT_EQ(code_of(ont, "hello "), DB_ERROR);
}

}  // namespace

}  // namespace tool
