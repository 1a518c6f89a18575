// ontcomm with no database server listening where its settings point.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/database.h"
#include "tests/support/process.h"

namespace tool {

namespace {

using testsupport::EnvOverrides;

const char* const kPassword = "Unreachable-s3cret";

EnvOverrides nowhere(const std::string& port) {
  return {{"ONTOLOGIE_DB_HOST", "127.0.0.1"},
          {"ONTOLOGIE_DB_PORT", port},
          {"ONTOLOGIE_DB_SOCKET", testsupport::kUnset},
          {"ONTOLOGIE_DB_USER", "ontologie"},
          {"ONTOLOGIE_DB_PASSWORD", kPassword},
          {"ONTOLOGIE_DB_NAME", "ontologie"},
          // Under a leak-checking build, a failed connect is no leak of the tool's.
          {"LSAN_OPTIONS", "print_suppressions=0:suppressions=" +
                               testsupport::source_path("tests/tool/lsan.supp")}};
}

testsupport::ProcessResult ontcomm(const std::vector<std::string>& args, const EnvOverrides& env) {
  std::vector<std::string> argv{testsupport::bin_path("ontcomm")};
  argv.insert(argv.end(), args.begin(), args.end());
  return testsupport::run_program(argv, "", env);
}

// The parse comes first, but every run with an argument contacts the
// database before it replies, so no reply but the database error appears.
TEST(Offline, EveryCommandIsADatabaseError) {
  const EnvOverrides env = nowhere(std::to_string(testsupport::free_tcp_port()));
  const std::vector<std::vector<std::string>> commands = {
      {""},
      {"quit"},
      {"hello"},
      {"QUIT"},
      {"genall"},
      {"newont"},
      {"insterm", "cat"},
      {"gen", "dog"},
      {"insrel", "a", "b"},
  };
  for (const auto& args : commands) {
    const testsupport::ProcessResult result = ontcomm(args, env);
    EXPECT_EQ(result.out, "#2 : mysql db error\n") << "[" << args[0] << "]";
    EXPECT_EQ(result.err, "") << "[" << args[0] << "]";
    EXPECT_EQ(result.status, 0) << "[" << args[0] << "]";
    EXPECT_FALSE(result.timed_out) << "[" << args[0] << "]";
    EXPECT_EQ(result.out.find(kPassword), std::string::npos);
  }
}

TEST(Offline, NoArgumentsContactsNothing) {
  const testsupport::ProcessResult result =
      ontcomm({}, nowhere(std::to_string(testsupport::free_tcp_port())));
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
}

// A port setting that is no port number must not lead to some other server.
TEST(Offline, PortThatIsNoNumberIsADatabaseError) {
  for (const char* port : {"3306x", "70000", "-1"}) {
    const testsupport::ProcessResult result = ontcomm({"quit"}, nowhere(port));
    EXPECT_EQ(result.out, "#2 : mysql db error\n") << port;
    EXPECT_EQ(result.err, "") << port;
    EXPECT_EQ(result.status, 0) << port;
  }
}

}  // namespace

}  // namespace tool
