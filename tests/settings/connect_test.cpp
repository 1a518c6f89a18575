// The connection opener, where no database listens.
#include "settings/connect.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/process.h"

namespace {

TEST(OpenConnection, ARefusedConnectionGivesTheLibrarysReasonAndReleasesTheHandle) {
  const auto port = static_cast<unsigned>(testsupport::free_tcp_port());
  const settings::DbSettings where = {"127.0.0.1", port, nullptr, "root", nullptr, "ontologie"};
  settings::ConnectOptions options;
  options.option_group = "server";
  options.connect_timeout_s = 5;
  options.io_timeout_s = 5;
  MYSQL handle;
  std::string error;
  // A handle left open would show as a leak under the address sanitizer.
  EXPECT_FALSE(settings::open_connection(&handle, where, options, &error));
  EXPECT_NE(error.find("127.0.0.1"), std::string::npos) << error;
  EXPECT_FALSE(settings::open_connection(&handle, where, options, nullptr));
}

}  // namespace
