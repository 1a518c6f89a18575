// A load run: N lock-step connections repeat a request mix for a fixed
// time. Requests that start after the warm-up and end inside the measured
// window count; every reply, warm-up included, is checked.
#ifndef ONTOLOGIE_BENCH_LOADGEN_LOAD_RUN_H_
#define ONTOLOGIE_BENCH_LOADGEN_LOAD_RUN_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/loadgen/executor.h"
#include "bench/loadgen/latency.h"
#include "bench/loadgen/mix.h"

namespace loadgen {

struct LoadConfig {
  int connections = 1;
  double warmup_s = 1;
  double seconds = 5;
  long max_cycles = 1000000;  // per connection; the time limit usually ends it first
  MixSpec mix;
};

struct CommandResult {
  Summary latency;
  std::uint64_t errors = 0;
};

struct LoadResult {
  double seconds = 0;  // the measured window
  CommandResult all;
  CommandResult by_command[kCommandKinds];
  std::vector<std::string> error_samples;  // the first few wrong replies or failures
};

// Makes the executor of connection number i (0-based); may throw.
using ExecutorFactory = std::function<std::unique_ptr<Executor>(int)>;

LoadResult run_load(const LoadConfig& config, const ExecutorFactory& make_executor);

}  // namespace loadgen

#endif  // ONTOLOGIE_BENCH_LOADGEN_LOAD_RUN_H_
