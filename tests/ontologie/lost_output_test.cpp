// Results that cannot be written are lost: every command says so and ends
// with status 2, whatever it found, on both layouts. A reader that went away
// wanted no more of them: the run ends silently, as by SIGPIPE.
#include <csignal>

#include "tests/ontologie/fixture.h"

namespace {

using testsupport::ProcessResult;

class LostOutput : public OntologieTest {
 protected:
  // ontologie with its standard output on /dev/full, where every write
  // fails with ENOSPC.
  ProcessResult run_into_full_device(const std::vector<std::string>& args,
                                     const std::string& input = "") {
    std::vector<std::string> argv = {"/bin/sh", "-c", "exec \"$0\" \"$@\" >/dev/full",
                                     testsupport::bin_path("ontologie")};
    argv.insert(argv.end(), args.begin(), args.end());
    return testsupport::run_program(argv, input, db->env());
  }

  // ontologie with its standard output on a pipe whose reader has already
  // ended, as after `ontologie terms | head -1` once head has its line.
  // SIGPIPE stays ignored, as the test runner leaves it (and the database
  // client library makes it), so that every write fails with EPIPE.
  ProcessResult run_into_closed_pipe(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"/bin/bash", "-c",
                                     "exec 4> >(exit 0); wait $!; exec \"$0\" \"$@\" >&4 4>&-",
                                     testsupport::bin_path("ontologie")};
    argv.insert(argv.end(), args.begin(), args.end());
    return testsupport::run_program(argv, "", db->env());
  }
};

TEST_P(LostOutput, EveryCommandReportsAFailedWrite) {
  create_tables();
  // A cycle, so that check has findings (status 1 when written).
  add_term("a");
  add_term("b");
  add_relation("a", "b");
  add_relation("b", "a");
  const std::vector<std::vector<std::string>> commands = {
      {"terms"},
      {"relations"},
      {"stats"},
      {"check"},
      {"broader", "a"},
      {"narrower", "a"},
      {"ancestors", "a"},
      {"descendants", "a"},
      {"paths", "a"},
      {"common", "a", "b"},
      {"export"},
      {"export", "--format", "csv"},
      {"--help"},
      {"draw", "--help"},
      {"import", "--format", "csv", "--dry-run", "-"}};
  for (const auto& args : commands) {
    std::string shown;
    for (const std::string& arg : args) shown += "[" + arg + "]";
    const ProcessResult result =
        run_into_full_device(args, "kind,term,broader\r\nconcept,\"c\",\r\n");
    EXPECT_EQ(result.status, 2) << shown << ": " << result.err;
    EXPECT_EQ(result.err,
              "ontologie: standard output: the results could not be written: "
              "No space left on device\n")
        << shown;
  }
}

TEST_P(LostOutput, AReaderThatLeftEndsTheRunAsBySigpipe) {
  create_tables();
  add_term("a");
  add_term("b");
  add_relation("a", "b");
  add_relation("b", "a");
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"terms"}, {"check"}, {"paths", "a"}, {"export"}, {"--help"}}) {
    const ProcessResult result = run_into_closed_pipe(args);
    EXPECT_EQ(result.status, 128 + SIGPIPE) << args[0] << ": " << result.err;
    EXPECT_EQ(result.err, "") << args[0];
  }
}

// A command that writes nothing loses nothing.
TEST_P(LostOutput, NothingWrittenIsNothingLost) {
  create_tables();
  const ProcessResult result = run_into_full_device({"terms"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
}

INSTANTIATE_TEST_SUITE_P(Layouts, LostOutput, ::testing::Values("tool", "server"), layout_name);

}  // namespace
