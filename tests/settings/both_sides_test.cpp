// The server side and the tool side in one translation unit and one binary:
// their settings types, command codes and readers must not collide, and
// each keeps its own defaults.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "common/evaluation.h"
#include "common/messages.h"
#include "common/settings.h"
#include "common/stream_io.h"
#include "tool/params.h"
#include "tool/settings.h"

namespace {

TEST(BothSides, KeepTheirOwnCodesAndDefaults) {
  EXPECT_EQ(common::CMD_QUIT, 6);
  EXPECT_EQ(tool::CMD_QUIT, 8u);
  unsetenv("ONTOLOGIE_DB_HOST");
  unsetenv("ONTOLOGIE_DB_PORT");
  common::DbSettings server;
  ASSERT_EQ(common::read_db_settings(&server), 0);
  EXPECT_STREQ(server.host, "127.0.0.1");
  settings::DbSettings tool;
  ASSERT_TRUE(tool::read_settings(&tool));
  EXPECT_STREQ(tool.host, "localhost");
}

}  // namespace
