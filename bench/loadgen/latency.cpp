/*
 * Sorts the samples once and reads percentiles and maximum straight from the sorted order.
 */
#include "bench/loadgen/latency.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace loadgen {

namespace {

// Needs at least one sample. For 10 samples, 0.50 gives rank 5 and index 4, and 0.99 gives
// ceil(9.9) = 10 and index 9.
double nearest_rank(const std::vector<double>& sorted, double fraction) {
  std::size_t rank = static_cast<std::size_t>(std::ceil(fraction * sorted.size()));
  if (rank == 0) rank = 1;
  return sorted[std::min(rank, sorted.size()) - 1];
}

}  // namespace

Summary summarize(std::vector<double>& samples_us) {
  Summary summary;
  // All zeros for no samples, which also avoids dividing by 0 below.
  if (samples_us.empty()) return summary;
  std::sort(samples_us.begin(), samples_us.end());
  summary.count = samples_us.size();
  summary.p50_us = nearest_rank(samples_us, 0.50);
  summary.p99_us = nearest_rank(samples_us, 0.99);
  summary.max_us = samples_us.back();
  summary.mean_us = std::accumulate(samples_us.begin(), samples_us.end(), 0.0) / samples_us.size();
  return summary;
}

}  // namespace loadgen
