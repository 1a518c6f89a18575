// Connections that hold a web service without asking it anything: idle
// ones, that send nothing, and dripping ones, that send a request a byte
// at a time and never finish it. Each is opened again once the service
// closes it, so that the count stays up for the whole run; each close is
// timed against the limit the service promises.
#ifndef ONTOLOGIE_BENCH_LOADGEN_SIEGE_H_
#define ONTOLOGIE_BENCH_LOADGEN_SIEGE_H_

#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>

#include "bench/loadgen/latency.h"

namespace loadgen {

struct SiegePlan {
  int port = 0;
  std::size_t idle = 0;
  std::size_t dripping = 0;
  // The attackers' source addresses: 127.0.0.2 and the next ones, so
  // that no one address holds more than the service allows one.
  std::size_t sources = 8;
  std::chrono::milliseconds drip_every{500};
  // How long the service may take to close an idle connection (from its
  // opening) or a dripping one (from its first byte).
  std::chrono::milliseconds close_within{6000};
};

struct SiegeCounts {
  std::size_t opened = 0;
  std::size_t failed_to_open = 0;
  std::size_t closed_in_time = 0;
  std::size_t closed_late = 0;  // or never, by the end of the run
  double longest_open_ms = 0;
};

// Holds the connections until stop is set, then closes them.
SiegeCounts lay_siege(const SiegePlan& plan, const std::atomic<bool>& stop,
                      std::atomic<std::size_t>& open_now);

}  // namespace loadgen

#endif  // ONTOLOGIE_BENCH_LOADGEN_SIEGE_H_
