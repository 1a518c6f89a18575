/*
 * Checks the requested range of terms, fills the tables of the chosen layout through preload, and
 * reports the elapsed time on standard error.
 */
#include <iostream>
#include <stdexcept>

#include "bench/loadgen/latency.h"
#include "bench/loadgen/preload.h"
#include "bench/loadgen/subcommands.h"

namespace loadgen {

int preload_command(const Options& options) {
  PreloadSpec spec;
  std::string layout = options.text("layout", "server");
  if (layout != "server" && layout != "tool")
    throw std::invalid_argument("--layout must be server or tool");
  // Safe as a two-way choice only because other names were rejected just above.
  spec.layout = layout == "server" ? Layout::SERVER : Layout::TOOL;
  spec.from = options.number("from", 0);
  spec.to = options.number("to", 0);
  spec.reset = options.has("reset");
  spec.extras = options.has("extras");
  // Equal bounds pass. The message spells out the limit as a literal, so a change of kWideId must
  // be repeated there.
  if (spec.from < 0 || spec.to < spec.from || spec.to >= kWideId)
    throw std::invalid_argument("--from and --to must satisfy 0 <= from <= to < 9000001");
  Clock::time_point began = Clock::now();
  preload(target_from_environment(), spec);
  std::cerr << "loadgen preload: " << layout << " terms " << spec.from << " to " << spec.to
            << " in " << micros_between(began, Clock::now()) / 1e6 << " s\n";
  return 0;
}

}  // namespace loadgen
