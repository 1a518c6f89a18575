// The load generator's commands; each returns the process's exit status:
// 0 when it ran (with --strict: and saw no error), 2 when --strict and a
// reply was wrong. Failures to start throw.
#ifndef ONTOLOGIE_BENCH_LOADGEN_SUBCOMMANDS_H_
#define ONTOLOGIE_BENCH_LOADGEN_SUBCOMMANDS_H_

#include "bench/loadgen/options.h"

namespace loadgen {

int load_command(const Options& options);
int burst_command(const Options& options);
int preload_command(const Options& options);
int exec_command(const Options& options);
int memory_command(const Options& options);
int web_floor_command(const Options& options);
int web_siege_command(const Options& options);
int session_mode_command(const Options& options);
int layout_command(const Options& options);
int statements_command(const Options& options);
int explain_command(const Options& options);
int summary_command(const Options& options);
int plot_data_command(const Options& options);
int readme_command(const Options& options);

}  // namespace loadgen

#endif  // ONTOLOGIE_BENCH_LOADGEN_SUBCOMMANDS_H_
