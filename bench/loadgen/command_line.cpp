#include "bench/loadgen/command_line.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <map>
#include <utility>

#include "bench/loadgen/subcommands.h"

namespace loadgen {

namespace {

// Rows that several commands share. The table copies them, so a help text edited here changes for
// each command that lists the row.
const OptionRow kHeader = {"header", false, "print the CSV header first"};
const OptionRow kStrict = {"strict", false, "status 2 when a reply or run was wrong"};
const OptionRow kPort = {"port", true, "the server's port (default 42000)"};
const OptionRow kTimeout = {"timeout", true, "seconds to wait for each reply or run"};
const OptionRow kLayout = {"layout", true, "server or tool"};
const OptionRow kTerm = {"term", true, "the term the statements name"};
const OptionRow kDir = {"dir", true, "the results folder"};

// One command's options as CLI11 fills them: a text for each value, and
// each option to ask whether it was given.
struct Bound {
  // The pointers belong to the CLI::App and are valid only while it lives.
  std::vector<std::pair<CLI::Option*, std::string>> given;
  // Flags have an entry too, which stays empty.
  std::map<std::string, std::string> values;
  std::vector<std::string> program;
};

// Registers one row's options. CLI11 keeps references into bound and writes through them during
// the parse, so bound must stay at its address until then.
void bind(CLI::App& command, const CommandRow& row, Bound& bound) {
  for (const OptionRow& option : row.options) {
    // References into a std::map survive later insertions, so adding the next option does not
    // disturb this one; a vector of strings would not give that.
    std::string& value = bound.values[option.name];
    const std::string flag = std::string("--") + option.name;
    CLI::Option* added = option.takes_value ? command.add_option(flag, value, option.help)
                                            : command.add_flag(flag, option.help);
    bound.given.emplace_back(added, option.name);
  }
  // A positional argument that collects the remaining words; commands without it reject stray
  // words as a mistake.
  if (row.takes_program)
    command.add_option("program", bound.program, "the program and its arguments, after --");
}

// Leaves out options that were not given, so each command's own defaults apply. For "burst
// --clients 50 --header" the map is clients to "50" and header to "", and has("header") can rely
// on the key alone.
Options options_of(const Bound& bound) {
  std::map<std::string, std::string> given;
  for (const auto& [option, name] : bound.given)
    if (option->count() != 0) given[name] = bound.values.at(name);
  return Options(std::move(given), bound.program);
}

}  // namespace

const std::vector<CommandRow>& command_table() {
  static const std::vector<CommandRow> table = {
      {"load",
       "lock-step request mixes against the server or the baseline",
       {{"target", true, "server or baseline"},
        {"connections", true, "connections, each one client"},
        {"seconds", true, "seconds measured"},
        {"warmup", true, "seconds run before measuring"},
        {"max-cycles", true, "at most this many cycles a connection"},
        {"mix", true, "the request mix"},
        {"prefix", true, "the prefix of the terms made"},
        {"general-term", true, "the term that general asks for"},
        {"general-name", true, "the name of that case in the rows"},
        kPort,
        kTimeout,
        {"no-server-group", false, "the baseline reads no option-file group"},
        {"no-session-mode", false, "the baseline keeps the database server's SQL mode"},
        kHeader,
        kStrict},
       false,
       load_command},
      {"burst",
       "simultaneous connects",
       {kPort, {"clients", true, "clients connecting together"}, kTimeout, kHeader, kStrict},
       false,
       burst_command},
      {"preload",
       "fill the tables",
       {kLayout,
        {"from", true, "the first term's number"},
        {"to", true, "the number past the last term"},
        {"reset", false, "empty the tables first"},
        {"extras", false, "add the terms that the mixes ask for"}},
       false,
       preload_command},
      {"exec",
       "wall time of program runs",
       {{"label", true, "the rows' label"},
        {"seconds", true, "seconds of runs"},
        {"min-runs", true, "at least this many runs"},
        {"max-runs", true, "at most this many runs"},
        kTimeout,
        {"first-index", true, "the first value of {i} in the program's words"},
        {"expect", true, "the standard output each run must give"},
        kHeader,
        kStrict},
       true,
       exec_command},
      {"memory",
       "resident sizes of the server",
       {kPort,
        {"pid", true, "the listening server's process"},
        {"connections", true, "connections held open"},
        {"name", true, "the rows' name"},
        kTerm,
        kHeader,
        kStrict},
       false,
       memory_command},
      {"web-floor",
       "the web service's term statement over kept connections",
       {{"connections", true, "connections, one thread each"},
        {"seconds", true, "seconds measured"},
        {"warmup", true, "seconds run before measuring"},
        {"terms", true, "terms p0 .. p<N-1> are asked for, at random"},
        kLayout,
        kStrict},
       false,
       web_floor_command},
      {"web-siege",
       "idle and dripping connections against the web service, and a probe",
       {kPort,
        {"idle", true, "connections that send nothing"},
        {"drip", true, "connections that send a request a byte every half second"},
        {"sources", true, "source addresses 127.0.0.2 on that the attackers share (8)"},
        {"close-within-ms", true, "how soon the service must close each attacker (6000)"},
        {"seconds", true, "seconds of probing"},
        {"interval", true, "seconds between probes (0.5)"},
        {"warmup", true, "most seconds to wait for the siege to be up (10)"},
        {"terms", true, "probes ask for the term p0 .. p<N-1>, at random"},
        kStrict},
       false,
       web_siege_command},
      {"session-mode",
       "the statement that starts every database session",
       {},
       false,
       session_mode_command},
      {"layout", "the layout's tables' and columns' names", {kLayout}, false, layout_command},
      {"statements",
       "what the tool sends, or what ontologie's export reads",
       {{"case", true, "insterm, gen, export, ancestors, descendants or paths"},
        kTerm,
        kLayout,
        {"start", true, "the identifier of the term a traversal starts from"}},
       false,
       statements_command},
      {"explain", "query plans of the lookups", {kLayout, kTerm}, false, explain_command},
      {"summary", "the Markdown summary", {kDir}, false, summary_command},
      {"plot-data",
       "the plots' data files",
       {kDir, {"out", true, "the folder to write them into (default: the results folder)"}},
       false,
       plot_data_command},
      {"readme",
       "the README's generated part",
       {kDir, {"readme", true, "the README to update"}},
       false,
       readme_command},
  };
  return table;
}

ParsedCommandLine parse_command_line(int argc, char** argv) {
  CLI::App app("The load generator and measuring helpers of the benchmarks.", "loadgen");
  // Exactly one command must be named, which is why front() below has an element to return.
  app.require_subcommand(1);
  // Sized once before binding: growing it later would move the Bound objects while CLI11 still
  // refers to their members.
  std::vector<Bound> bound(command_table().size());
  // Maps each subcommand to its index in both the table and bound.
  std::map<const CLI::App*, std::size_t> rows;
  for (std::size_t i = 0; i < command_table().size(); ++i) {
    const CommandRow& row = command_table()[i];
    CLI::App* command = app.add_subcommand(row.word, row.summary);
    bind(*command, row, bound[i]);
    rows[command] = i;
  }
  ParsedCommandLine parsed;
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // Help goes to standard output with status 0; a mistake, with the
    // usage, to standard error with status 1.
    parsed.status = app.exit(error, std::cout, std::cerr) == 0 ? 0 : 1;
    return parsed;
  }
  const std::size_t chosen = rows.at(app.get_subcommands().front());
  parsed.command = &command_table()[chosen];
  // Must run while app is in scope, since it asks the option objects for their counts.
  parsed.options = options_of(bound[chosen]);
  return parsed;
}

}  // namespace loadgen
