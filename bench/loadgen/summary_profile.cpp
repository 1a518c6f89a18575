// The profile part of the summary: what a request and a tool run cost
// outside the database, from perf stat over each side.
#include "bench/loadgen/perf_stat.h"
#include "bench/loadgen/summary.h"
#include "bench/loadgen/summary_format.h"

namespace loadgen {

namespace {

// Both names are keys into the counts of a profile and must match the event names found there
// exactly.
const char kCpu[] = "task-clock";  // milliseconds
const char kCalls[] = "raw_syscalls:sys_enter";

// Divides one event's count by divisor after scaling its unit. 500 ms of CPU over 20000 requests
// with a scale of 1000 gives 25 µs per request. A missing event or a divisor of 0 gives a dash, so
// a side whose requests were not found is still listed.
std::string per(const std::map<std::string, double>& counts, const char* event, double divisor,
                double scale, int digits) {
  auto found = counts.find(event);
  if (found == counts.end() || divisor <= 0) return "–";
  return number_text(found->second * scale / divisor, digits);
}

// Compares CPU time only, and the ratio carries no target. A zero on the second side gives a dash
// instead of a division.
std::string ratio_text(const std::map<std::string, double>& a,
                       const std::map<std::string, double>& b) {
  auto x = a.find(kCpu);
  auto y = b.find(kCpu);
  if (x == a.end() || y == b.end() || y->second == 0) return "–";
  return number_text(x->second / y->second, 2);
}

// Joins two sources: the counts of perf stat for a side, and the number of requests made
// meanwhile, from the load rows. A side without a profile is left out, and without any side the
// heading goes too.
std::string request_rows(const RunResults& results) {
  std::string rows;
  static const char* const kSides[][2] = {
      {"server", "server: every process of the server"},
      {"client", "the load generator as the server's client"},
      {"baseline", "baseline: the load generator doing the commands itself"}};
  for (const auto& side : kSides) {
    auto counts = results.profile.find(side[0]);
    if (counts == results.profile.end()) continue;
    double requests = 0;
    // The client and the server are two ends of the same run, so the client's cost is divided by
    // the server side's requests. If several rows match, the last one that parses counts; they are
    // not added up.
    for (const auto& row : results.profile_load.rows())
      if (results.profile_load.field(row, "side") ==
              (std::string(side[0]) == "client" ? "server" : side[0]) &&
          results.profile_load.field(row, "command") == "all")
        parse_number(results.profile_load.field(row, "requests"), &requests);
    rows += std::string("| ") + side[1] + " | " + per(counts->second, kCpu, requests, 1000, 0) +
            " | " + per(counts->second, kCalls, requests, 1, 1) + " |\n";
  }
  if (rows.empty()) return "";
  return "\nCost of a request outside the database (mixed cycle, one connection; perf stat):\n\n"
         "| Side | CPU per request (µs) | System calls per request |\n|---|---:|---:|\n" +
         rows;
}

// The counts are taken as means per run already, hence the divisor of 1. A row needs both
// programs, because its cells alternate between them.
std::string tool_run_rows(const RunResults& results) {
  static const char* const kRuns[][3] = {
      {"start-up alone (no command; no statement)", "ontcomm_start", "sqlrun_start"},
      {"gen p5, the whole run", "ontcomm", "sqlrun"}};
  std::string rows;
  for (const auto& run : kRuns) {
    auto a = results.profile.find(run[1]);
    auto b = results.profile.find(run[2]);
    if (a == results.profile.end() || b == results.profile.end()) continue;
    rows += std::string("| ") + run[0] + " | " + per(a->second, kCpu, 1, 1, 2) + " | " +
            per(b->second, kCpu, 1, 1, 2) + " | " + ratio_text(a->second, b->second) + " | " +
            per(a->second, kCalls, 1, 1, 0) + " | " + per(b->second, kCalls, 1, 1, 0) + " |\n";
  }
  if (rows.empty()) return "";
  return "\nCPU time of a tool run against the C program (mean per run; perf stat):\n\n"
         "| Run | ontcomm (ms) | C program (ms) | Ratio | ontcomm system calls | C program system "
         "calls |\n|---|---:|---:|---:|---:|---:|\n" +
         rows;
}

}  // namespace

// Each part is either empty or starts with its own blank line, so they can be joined in any
// combination.
std::string profile_markdown(const RunResults& results) {
  return request_rows(results) + tool_run_rows(results);
}

}  // namespace loadgen
