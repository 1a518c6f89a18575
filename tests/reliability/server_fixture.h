// A server on a throw-away database of the shared test server, for the
// tests that only need the database to keep running.
#ifndef ONTOLOGIE_TESTS_RELIABILITY_SERVER_FIXTURE_H_
#define ONTOLOGIE_TESTS_RELIABILITY_SERVER_FIXTURE_H_

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/reliability/net_support.h"
#include "tests/support/database.h"
#include "tests/support/server_process.h"

namespace reliability {

class ServerOnTestDatabase : public testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_DATABASE();
    db_ = std::make_unique<testsupport::TestDatabase>();
    db_->apply_server_schema();
    testsupport::ServerOptions options;
    options.env = db_->env();
    server_ = std::make_unique<testsupport::ServerProcess>(options);
    ASSERT_TRUE(server_->running()) << server_->log();
  }

  void TearDown() override {
    if (!server_) return;
    EXPECT_TRUE(server_->running()) << "the listening process ended";
    EXPECT_EQ(crash_reports(server_->settled_log()), "");
  }

  int port() const { return server_->port(); }

  testsupport::Rows terms() { return db_->query("SELECT Term FROM termy ORDER BY Term"); }

  // Every stored term is one the request grammar admits and the server's
  // limit allows: 1 to 78 ASCII letters and digits.
  void expect_only_admitted_terms() {
    for (const auto& row : terms()) {
      EXPECT_TRUE(admitted_term(row[0])) << "stored: '" << row[0] << "'";
    }
  }

  static bool admitted_term(const std::string& term) {
    if (term.empty() || term.size() > 78) return false;
    for (char c : term) {
      bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
      if (!letter && !(c >= '0' && c <= '9')) return false;
    }
    return true;
  }

  std::unique_ptr<testsupport::TestDatabase> db_;
  std::unique_ptr<testsupport::ServerProcess> server_;
};

}  // namespace reliability

#endif  // ONTOLOGIE_TESTS_RELIABILITY_SERVER_FIXTURE_H_
