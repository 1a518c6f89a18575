// The load generator's commands, one row each (word, help, options,
// function), and its command line parsed against them with CLI11.
#ifndef ONTOLOGIE_BENCH_LOADGEN_COMMAND_LINE_H_
#define ONTOLOGIE_BENCH_LOADGEN_COMMAND_LINE_H_

#include <string>
#include <vector>

#include "bench/loadgen/options.h"

namespace loadgen {

struct OptionRow {
  const char* name;  // without "--"
  bool takes_value;  // false: a flag
  const char* help;
};

struct CommandRow {
  const char* word;
  const char* summary;
  std::vector<OptionRow> options;
  bool takes_program;  // words after "--" name a program to run
  int (*run)(const Options& options);
};

const std::vector<CommandRow>& command_table();

// The result of parsing: the command to run with its options, or, when
// command is null, the status to end with (0 after --help, 1 after a
// mistake), the help or the mistake already printed.
struct ParsedCommandLine {
  const CommandRow* command = nullptr;
  Options options;
  int status = 0;
};

ParsedCommandLine parse_command_line(int argc, char** argv);

}  // namespace loadgen

#endif  // ONTOLOGIE_BENCH_LOADGEN_COMMAND_LINE_H_
