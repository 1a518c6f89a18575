/*
 * Times repeated runs of the program given after "--" and prints one CSV row of wall times. The
 * options fill an ExecConfig, run_programs does the work, and the first error goes to standard
 * error, apart from the row.
 */
#include <cstdio>
#include <iostream>
#include <stdexcept>

#include "bench/loadgen/exec_run.h"
#include "bench/loadgen/subcommands.h"

namespace loadgen {

int exec_command(const Options& options) {
  ExecConfig config;
  config.argv = options.rest();
  config.first_index = options.number("first-index", 0);
  // The fallbacks from here on are the config's own initial values, so ExecConfig stays the one
  // place for these defaults.
  config.seconds = options.real("seconds", config.seconds);
  config.min_runs = options.number("min-runs", config.min_runs);
  config.max_runs = options.number("max-runs", config.max_runs);
  config.timeout_s = static_cast<int>(options.number("timeout", config.timeout_s));
  // An --expect given with empty text and one not given both yield "" from text(); has() tells
  // them apart.
  config.check_output = options.has("expect");
  config.expected = options.text("expect", "");
  // Must precede the label, whose default reads argv[0].
  if (config.argv.empty()) throw std::invalid_argument("no program given after --");
  if (config.seconds <= 0 || config.seconds > 600 || config.min_runs < 1 ||
      config.max_runs < config.min_runs || config.timeout_s < 1)
    throw std::invalid_argument("--seconds, --min-runs, --max-runs or --timeout out of range");
  std::string label = options.text("label", config.argv[0]);
  ExecResult result = run_programs(config);
  if (options.has("header")) std::printf("label,runs,errors,p50_us,p99_us,mean_us,max_us\n");
  std::printf("%s,%llu,%llu,%.1f,%.1f,%.1f,%.1f\n", label.c_str(),
              static_cast<unsigned long long>(result.wall.count),
              static_cast<unsigned long long>(result.errors), result.wall.p50_us,
              result.wall.p99_us, result.wall.mean_us, result.wall.max_us);
  if (result.errors != 0)
    std::cerr << "loadgen exec: " << label << ": " << result.first_error << "\n";
  return options.has("strict") && result.errors != 0 ? 2 : 0;
}

}  // namespace loadgen
