// Counter totals from `perf stat -x,` output files (one event a line:
// value, unit, event name, ...; the heading comment has no such fields).
// With `-r N` the value is the mean over the N runs.
#ifndef ONTOLOGIE_BENCH_LOADGEN_PERF_STAT_H_
#define ONTOLOGIE_BENCH_LOADGEN_PERF_STAT_H_

#include <map>
#include <string>

namespace loadgen {

// Event name to value; events perf could not count ("<not counted>",
// "<not supported>") are left out.
std::map<std::string, double> parse_perf_stat(const std::string& text);

// The same from a file; empty when it cannot be read.
std::map<std::string, double> read_perf_stat(const std::string& path);

}  // namespace loadgen

#endif  // ONTOLOGIE_BENCH_LOADGEN_PERF_STAT_H_
