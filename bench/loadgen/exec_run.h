// Wall time of one program run after another, from the fork to the end of
// the child, for the tool and the database's own command-line client.
#ifndef ONTOLOGIE_BENCH_LOADGEN_EXEC_RUN_H_
#define ONTOLOGIE_BENCH_LOADGEN_EXEC_RUN_H_

#include <cstdint>
#include <string>
#include <vector>

#include "bench/loadgen/latency.h"

namespace loadgen {

struct ExecConfig {
  // The program and its arguments; "{i}" in an argument becomes the run's
  // number, so each run can name terms of its own.
  std::vector<std::string> argv;
  long first_index = 0;
  double seconds = 3;  // stop starting runs after this long...
  long min_runs = 3;   // ...once at least this many are done
  long max_runs = 100000;
  int timeout_s = 60;         // a run still going then is killed and counts as an error
  bool check_output = false;  // compare standard output with `expected`
  std::string expected;
};

struct ExecResult {
  Summary wall;
  std::uint64_t errors = 0;
  std::string first_error;
};

ExecResult run_programs(const ExecConfig& config);

}  // namespace loadgen

#endif  // ONTOLOGIE_BENCH_LOADGEN_EXEC_RUN_H_
