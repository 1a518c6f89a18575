// A burst of connections: many clients connect at the same instant, each
// sends one line that needs no database and waits for its reply.
#ifndef ONTOLOGIE_BENCH_LOADGEN_BURST_H_
#define ONTOLOGIE_BENCH_LOADGEN_BURST_H_

#include <cstdint>
#include <string>

#include "bench/loadgen/latency.h"

namespace loadgen {

struct BurstResult {
  Summary latency;  // from the common start to each client's reply
  std::uint64_t errors = 0;
  std::string first_error;
};

// Every client's thread is waiting before the first connects; all then
// start together. Each waits at most timeout_s seconds for its reply.
BurstResult run_burst(int port, int clients, int timeout_s);

}  // namespace loadgen

#endif  // ONTOLOGIE_BENCH_LOADGEN_BURST_H_
