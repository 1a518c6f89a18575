// --help and --version of the programs that take no options: each alone
// on the command line, answered on standard output with status 0, and
// nothing else done; any other command line means what it always has.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/database.h"
#include "tests/support/process.h"

namespace {

using testsupport::EnvOverrides;

// Settings under which each program, if it went on, would fail at once and
// say so: the database and the server are nowhere, the server's port is
// no port.
EnvOverrides going_nowhere() {
  return {{"ONTOLOGIE_DB_HOST", "127.0.0.1"},
          {"ONTOLOGIE_DB_PORT", std::to_string(testsupport::free_tcp_port())},
          {"ONTOLOGIE_DB_SOCKET", testsupport::kUnset},
          {"ONTOLOGIE_KB_PORT", "none"},
          // Under a leak-checking build, the tool's failed connect is no leak of its own.
          {"LSAN_OPTIONS", "print_suppressions=0:suppressions=" +
                               testsupport::source_path("tests/tool/lsan.supp")}};
}

TEST(Usage, HelpAndVersionAloneAreAnsweredAndNothingElse) {
  const std::string version = std::string(" (ontologie) ") + ONTOLOGIE_VERSION + "\n";
  const struct {
    std::string program;
    std::vector<std::string> args;
    int status;
    std::string out;  // its start, for a usage
    std::string err;
  } cases[] = {
      {"ontcomm", {"--help"}, 0, "usage: ontcomm [COMMAND [TERM [TERM]]]\n", ""},
      {"ontcomm", {"--version"}, 0, "ontcomm" + version, ""},
      {"server", {"--help"}, 0, "usage: server\n", ""},
      {"server", {"--version"}, 0, "server" + version, ""},
      {"client", {"--help"}, 0, "usage: client ip_address\n", ""},
      {"client", {"--version"}, 0, "client" + version, ""},
      // Not alone, or not those words: each program's own reading.
      {"ontcomm", {"--help", "x"}, 0, "#2 : mysql db error\n", ""},
      {"ontcomm", {"--help "}, 0, "#2 : mysql db error\n", ""},
      {"ontcomm", {"-h"}, 0, "#2 : mysql db error\n", ""},
      {"server", {"--version", "x"}, 1, "", "server: invalid ONTOLOGIE_KB_PORT\n"},
      {"server", {"--usage"}, 1, "", "server: invalid ONTOLOGIE_KB_PORT\n"},
      {"client", {"--help", "x"}, 1, "", "usage: client ip_address\n"},
      {"client", {"127.0.0.1", "--version"}, 1, "", "usage: client ip_address\n"},
      {"client", {"-V"}, 1, "", "client: invalid ONTOLOGIE_KB_PORT\n"},
  };
  for (const auto& c : cases) {
    std::string shown = c.program;
    for (const std::string& arg : c.args) shown += " [" + arg + "]";
    std::vector<std::string> argv{testsupport::bin_path(c.program)};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const testsupport::ProcessResult result = testsupport::run_program(argv, "", going_nowhere());
    EXPECT_FALSE(result.timed_out) << shown;
    EXPECT_EQ(result.status, c.status) << shown;
    EXPECT_EQ(result.out.substr(0, c.out.size()), c.out) << shown;
    if (c.out.empty()) {
      EXPECT_EQ(result.out, "") << shown;
    }
    EXPECT_EQ(result.err, c.err) << shown;
  }
}

}  // namespace
