/*
 * Runs a request mix against the server or the baseline and prints CSV rows, one for all requests
 * and one per command seen. load_config checks the numbers, executor_factory turns the target's
 * name into a function that makes one executor per call, and run_load receives both. Failures are
 * sampled on standard error and decide the status only under --strict.
 */
#include <cstdio>
#include <iostream>
#include <stdexcept>

#include "bench/loadgen/db_settings.h"
#include "bench/loadgen/kb_direct.h"
#include "bench/loadgen/kb_socket.h"
#include "bench/loadgen/load_run.h"
#include "bench/loadgen/subcommands.h"

namespace loadgen {

namespace {

constexpr int kMaxConnections = 1024;
constexpr double kMaxSeconds = 600;
// Caps only the samples printed; the errors column still carries the full count.
constexpr std::size_t kErrorsShown = 5;

// Throws before any connection is made when a number is out of range. A warmup of 0 is allowed,
// but the measured seconds must be above 0.
LoadConfig load_config(const Options& options) {
  LoadConfig config;
  config.connections = static_cast<int>(options.number("connections", 1));
  config.warmup_s = options.real("warmup", 1);
  config.seconds = options.real("seconds", 5);
  config.max_cycles = options.number("max-cycles", config.max_cycles);
  config.mix.name = options.text("mix", "cycle");
  config.mix.prefix = options.text("prefix", "lg");
  config.mix.general_term = options.text("general-term", "");
  config.mix.general_name = options.text("general-name", "");
  if (config.connections < 1 || config.connections > kMaxConnections)
    throw std::invalid_argument("--connections must be 1 to 1024");
  if (config.seconds <= 0 || config.seconds > kMaxSeconds || config.warmup_s < 0 ||
      config.warmup_s > kMaxSeconds)
    throw std::invalid_argument("--seconds and --warmup must be within 0 to 600");
  if (config.max_cycles < 1) throw std::invalid_argument("--max-cycles must be positive");
  return config;
}

// The returned lambdas capture by value because they are called after this function's locals are
// gone. The int they are passed is ignored, so all executors are made alike.
ExecutorFactory executor_factory(const Options& options) {
  std::string target = options.text("target", "server");
  int timeout_s = static_cast<int>(options.number("timeout", 10));
  if (target == "server") {
    int port = static_cast<int>(options.number("port", 42000));
    return [port, timeout_s](int) { return std::make_unique<KbSocket>(port, timeout_s); };
  }
  if (target == "baseline") {
    // From here to the end of the block, target is the database settings and hides the string of
    // the same name.
    DbTarget target = target_from_environment(static_cast<unsigned>(timeout_s));
    if (options.has("no-server-group")) target.how.option_group = nullptr;
    target.how.session_mode = !options.has("no-session-mode");
    return [target](int) { return std::make_unique<KbDirect>(target); };
  }
  throw std::invalid_argument("--target must be server or baseline");
}

// The throughput is count / seconds, so 500 counted requests in 5 s print as 100.0. Errors have
// their own column and are not subtracted here.
void print_row(const std::string& mix, const std::string& target, int connections,
               const char* command, const CommandResult& result, double seconds) {
  const Summary& s = result.latency;
  std::printf("%s,%s,%d,%s,%llu,%llu,%.3f,%.1f,%.1f,%.1f,%.1f,%.1f\n", mix.c_str(), target.c_str(),
              connections, command, static_cast<unsigned long long>(s.count),
              static_cast<unsigned long long>(result.errors), seconds, s.count / seconds, s.p50_us,
              s.p99_us, s.mean_us, s.max_us);
}

}  // namespace

int load_command(const Options& options) {
  LoadConfig config = load_config(options);
  std::string target = options.text("target", "server");
  // The factory is built before run_load is entered, so an unknown --target throws before any load
  // runs.
  LoadResult result = run_load(config, executor_factory(options));
  if (options.has("header"))
    std::printf(
        "mix,target,connections,command,requests,errors,seconds,throughput_rps,"
        "p50_us,p99_us,mean_us,max_us\n");
  const std::string& mix = config.mix.name;
  print_row(mix, target, config.connections, "all", result.all, result.seconds);
  for (int kind = 0; kind < kCommandKinds; ++kind) {
    // A kind with neither samples nor errors gets no row; one that only failed still gets its row,
    // with a count of 0.
    if (result.by_command[kind].latency.count == 0 && result.by_command[kind].errors == 0) continue;
    print_row(mix, target, config.connections, command_word(static_cast<Command>(kind)),
              result.by_command[kind], result.seconds);
  }
  for (std::size_t i = 0; i < result.error_samples.size() && i < kErrorsShown; ++i)
    std::cerr << "loadgen load: " << target << ": " << result.error_samples[i] << "\n";
  if (result.all.latency.count == 0) std::cerr << "loadgen load: no request completed\n";
  // A run that completed nothing counts as failed even with no error recorded, so --strict cannot
  // pass on an empty result.
  bool failed = result.all.errors != 0 || result.all.latency.count == 0;
  return options.has("strict") && failed ? 2 : 0;
}

}  // namespace loadgen
