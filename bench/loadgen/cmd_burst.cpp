/*
 * Runs one burst of simultaneous clients and prints its result as a single CSV row. The options
 * are read and the client count checked before any thread exists; the first error text goes to
 * standard error, which keeps standard output pure CSV.
 */
#include <cstdio>
#include <iostream>
#include <stdexcept>

#include "bench/loadgen/burst.h"
#include "bench/loadgen/subcommands.h"

namespace loadgen {

// burst --port P --clients N: one row clients,errors,p50_us,p99_us,max_us.
int burst_command(const Options& options) {
  int port = static_cast<int>(options.number("port", 42000));
  int clients = static_cast<int>(options.number("clients", 200));
  int timeout_s = static_cast<int>(options.number("timeout", 10));
  if (clients < 1 || clients > 1000) throw std::invalid_argument("--clients must be 1 to 1000");
  BurstResult result = run_burst(port, clients, timeout_s);
  if (options.has("header")) std::printf("clients,errors,p50_us,p99_us,max_us\n");
  std::printf("%d,%llu,%.1f,%.1f,%.1f\n", clients, static_cast<unsigned long long>(result.errors),
              result.latency.p50_us, result.latency.p99_us, result.latency.max_us);
  if (result.errors != 0) std::cerr << "loadgen burst: " << result.first_error << "\n";
  // Errors change the status only under --strict; otherwise they show just in the row.
  return options.has("strict") && result.errors != 0 ? 2 : 0;
}

}  // namespace loadgen
