// The summary of a benchmark run: the Markdown table of measures against
// their targets, the latency and memory tables, and the data behind the
// plots, all read from the run's CSV files. A plot shows the same statistic
// as the table row beside it: the median round.
#ifndef ONTOLOGIE_BENCH_LOADGEN_SUMMARY_H_
#define ONTOLOGIE_BENCH_LOADGEN_SUMMARY_H_

#include <map>
#include <string>
#include <vector>

#include "bench/loadgen/csv.h"

namespace loadgen {

struct RunResults {
  CsvTable run;  // date, cores, machine, load_average of the run
  CsvTable load;
  CsvTable size;
  CsvTable tool;
  CsvTable query;            // ontologie's traversals, and ontcomm on indexed tables
  CsvTable exchange;         // ontologie export and import beside the database's own tools
  CsvTable exchange_memory;  // the export's peak memory
  CsvTable matcher;
  CsvTable web;         // the web service's cases and its term statement's floor, by level
  CsvTable web_memory;  // the web service's peak resident size
  CsvTable web_siege;   // its probe beside idle and dripping connections
  CsvTable memory;
  CsvTable burst;
  // The cluster phase: the load rows with a column "side", "single" (one
  // server on one database), "cluster" (through HAProxy on Galera),
  // "pinned" (the same, HAProxy on cores of its own) or "direct" (straight
  // to the writer node).
  CsvTable cluster;
  // The cores of the "pinned" side: haproxy_cores, other_cores.
  CsvTable cluster_cores;
  // HAProxy's view of each node at the end of that phase (node, state,
  // failed_checks, transitions_to_down); with no fault injected, every
  // transition to down marked a healthy node down.
  CsvTable cluster_checks;
  // The record of changes' phase: the load rows with a column "record",
  // "off" or "on".
  CsvTable history;
  // perf stat counts by name of the profiled side or run, and the load rows
  // of the profiled request runs (with a column "side").
  std::map<std::string, std::map<std::string, double>> profile;
  CsvTable profile_load;
};

// Every file that is there; a missing file leaves its table empty.
RunResults read_results(const std::string& dir);

// One round's figure for each side of a comparison.
struct RoundValues {
  std::string round;
  bool has_server = false;
  bool has_baseline = false;
  double server = 0;
  double baseline = 0;
};

struct RoundPick {
  bool measured = false;  // false when no round has both sides
  std::string round;
  double server = 0;
  double baseline = 0;
  double ratio = 0;  // server / baseline
};

// The round whose server/baseline ratio is the median among the rounds that
// have both sides. Ratios are taken within a round, so a slow drift of the
// machine weighs on both sides alike. Of an even count's two middle rounds,
// the one less favourable to the server is taken: the lower ratio when a
// higher one is better, else the higher.
RoundPick median_round(const std::vector<RoundValues>& rounds, bool higher_is_better);

// The rounds of `load` for one mix and level, with the figure of `column`
// of each side's "all" row.
std::vector<RoundValues> load_rounds(const CsvTable& load, const std::string& mix,
                                     const std::string& connections, const std::string& column);

std::string summary_markdown(const RunResults& results);

// The cluster phase's rows of the summary table: for each side, mix and
// level the median round of its throughput over the single database's, the
// load put through HAProxy and the faults counted; "" without a cluster
// phase.
std::string cluster_rows(const CsvTable& cluster, const CsvTable& checks, const CsvTable& cores);

// The record of changes' rows of the summary table: for each mix and
// level the median round of the server's throughput with the record on
// over the same with it off; "" without that phase.
std::string history_rows(const CsvTable& history);

// The web phase's rows of the summary table, and its own table of every
// case's figures; "" without a web phase.
std::string web_rows(const CsvTable& web, const CsvTable& memory, const CsvTable& siege);
std::string web_table(const CsvTable& web);

// The profile tables alone (part of the summary); "" when nothing was profiled.
std::string profile_markdown(const RunResults& results);

// "connections server baseline" per line, the throughput of the median
// round at each level of the mix.
std::string throughput_plot_data(const CsvTable& load, const std::string& mix);

// "terms" then the p50 of server insterm, server general, baseline insterm,
// baseline general, ontcomm insterm and ontcomm gen1 (NaN when missing).
std::string size_plot_data(const CsvTable& size, const CsvTable& tool);

}  // namespace loadgen

#endif  // ONTOLOGIE_BENCH_LOADGEN_SUMMARY_H_
