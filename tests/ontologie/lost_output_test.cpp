// Results that cannot be written are lost: every command says so and ends
// with status 2, whatever it found, on both layouts.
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

// A command that writes nothing loses nothing.
TEST_P(LostOutput, NothingWrittenIsNothingLost) {
  create_tables();
  const ProcessResult result = run_into_full_device({"terms"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
}

INSTANTIATE_TEST_SUITE_P(Layouts, LostOutput, ::testing::Values("tool", "server"), layout_name);

}  // namespace
