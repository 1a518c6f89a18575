// The client in front of a real server on a throw-away database.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/database.h"
#include "tests/support/process.h"
#include "tests/support/server_process.h"

namespace {

TEST(ClientWithServer, RelaysASessionUntilQuit) {
  REQUIRE_DATABASE();
  testsupport::TestDatabase db;
  db.apply_server_schema();
  testsupport::ServerOptions options;
  options.env = db.env();
  testsupport::ServerProcess server(options);
  ASSERT_TRUE(server.running()) << server.log();

  testsupport::ProcessResult r = testsupport::run_program(
      {testsupport::bin_path("client"), "127.0.0.1"},
      "insterm animal\ninsterm cat\ninsrel animal cat\ngeneral cat\ngeneral animal\n"
      "insterm cat-dog\ninsterm caf\xc3\xa9\ninsterm na\xc3\xafve\nremrel animal cat dog\nbad\n" +
          std::string("insterm ca\0t\n", 13) + "quit\ninsterm late\n",
      {{"ONTOLOGIE_KB_PORT", std::to_string(server.port())}});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out,
            "ok: term added\nok: term added\nok: relation added\nanimal\n"
            "ok: term has no generalisation\nerror: error evaluating command\n"
            "error: error evaluating command\nerror: error evaluating command\n"
            "error: error evaluating command\nerror: error evaluating command\n"
            "error: error evaluating command\n");
  // Nothing but what was typed whole is stored, and the relation stays.
  EXPECT_EQ(db.query("SELECT Term FROM termy ORDER BY ID_Termu"),
            (testsupport::Rows{{"animal"}, {"cat"}}));
  EXPECT_EQ(db.query("SELECT COUNT(*) FROM relacje"), (testsupport::Rows{{"1"}}));

  // A last line without LF is answered too, instead of both sides waiting.
  r = testsupport::run_program({testsupport::bin_path("client"), "127.0.0.1"},
                               "general cat\ninsterm cow",
                               {{"ONTOLOGIE_KB_PORT", std::to_string(server.port())}});
  EXPECT_EQ(r.status, 0);
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.out, "animal\nok: term added\n");
}

}  // namespace
