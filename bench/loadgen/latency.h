// Latency samples in microseconds and their summary.
#ifndef ONTOLOGIE_BENCH_LOADGEN_LATENCY_H_
#define ONTOLOGIE_BENCH_LOADGEN_LATENCY_H_

#include <chrono>
#include <cstdint>
#include <vector>

namespace loadgen {

using Clock = std::chrono::steady_clock;

inline double micros_between(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::micro>(to - from).count();
}

struct Summary {
  std::uint64_t count = 0;
  double p50_us = 0;
  double p99_us = 0;
  double mean_us = 0;
  double max_us = 0;
};

// Nearest-rank percentiles of the samples; sorts them in place.
Summary summarize(std::vector<double>& samples_us);

}  // namespace loadgen

#endif  // ONTOLOGIE_BENCH_LOADGEN_LATENCY_H_
