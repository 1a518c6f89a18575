// Private databases started at the same moment all come up: parallel test
// runs start several, and a starting server must not take away the files of
// another (each keeps its temporary folder inside its own).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/reliability/private_database.h"
#include "tests/support/database.h"

namespace {

TEST(PrivateDatabases, SeveralStartedAtOnceAllComeUp) {
  REQUIRE_DATABASE();
  constexpr int kDatabases = 6;
  std::vector<std::unique_ptr<reliability::PrivateDatabase>> databases(kDatabases);
  std::vector<std::string> failures(kDatabases);
  std::vector<std::thread> starters;
  for (int i = 0; i < kDatabases; ++i) {
    starters.emplace_back([&, i] {
      try {
        databases[i] = std::make_unique<reliability::PrivateDatabase>();
      } catch (const std::exception& failure) {
        failures[i] = failure.what();
      }
    });
  }
  for (std::thread& starter : starters) starter.join();
  for (int i = 0; i < kDatabases; ++i) {
    EXPECT_EQ(failures[i], "") << "database " << i;
    if (databases[i]) {
      EXPECT_EQ(databases[i]->query("SELECT COUNT(*) FROM termy"), (testsupport::Rows{{"0"}}));
    }
  }
}

// Started again at once after a kill, while the killed server may still be
// ending or stay unreaped with its pid file behind: a new server comes up.
TEST(PrivateDatabases, AStartRightAfterAKillStartsAFreshServer) {
  REQUIRE_DATABASE();
  reliability::PrivateDatabase db;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    db.kill_server();
    db.start();
    EXPECT_EQ(db.query("SELECT COUNT(*) FROM termy"), (testsupport::Rows{{"0"}}));
  }
}

}  // namespace
