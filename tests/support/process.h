// Running the real programs from tests: argv in, captured output out.
#ifndef ONTOLOGIE_TESTS_SUPPORT_PROCESS_H_
#define ONTOLOGIE_TESTS_SUPPORT_PROCESS_H_

#include <map>
#include <string>
#include <vector>

namespace testsupport {

struct ProcessResult {
  std::string out;  // everything written to standard output
  std::string err;  // everything written to standard error
  int status = -1;  // exit status, or 128 + signal number
  bool timed_out = false;
  long peak_rss_kb = 0;  // the most memory the program held at once
};

// Environment changes for a child: each entry sets a variable, or removes
// it when its value is kUnset.
using EnvOverrides = std::map<std::string, std::string>;
extern const char* const kUnset;

// Path of a program built into the build tree's bin folder.
std::string bin_path(const std::string& name);

// Runs argv[0] with the given arguments, feeds `input` to its standard
// input and then closes it, and waits at most timeout_ms. A child still
// running then is killed and reported with timed_out.
ProcessResult run_program(const std::vector<std::string>& argv, const std::string& input = "",
                          const EnvOverrides& env = {}, int timeout_ms = 30000);

// The standard output of a program run with args (args only name the run
// in failures), after checking, as non-fatal test failures, that it ran to
// its end with status 0 and wrote nothing to standard error.
std::string clean_output(const ProcessResult& result, const std::vector<std::string>& args);

// A TCP port on 127.0.0.1 that was free a moment ago, below the ephemeral
// range, picked at random so that tests running in parallel rarely meet.
int free_tcp_port();

}  // namespace testsupport

#endif  // ONTOLOGIE_TESTS_SUPPORT_PROCESS_H_
