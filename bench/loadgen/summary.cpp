#include "bench/loadgen/summary.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "bench/loadgen/perf_stat.h"
#include "bench/loadgen/summary_format.h"

namespace loadgen {

namespace {

// Each CSV file of a run and the table it fills.
const struct {
  const char* file;
  // A pointer to member lets one loop in read_results fill the tables; a further CSV file needs a
  // row here and a field in RunResults.
  CsvTable RunResults::*table;
} kCsvFiles[] = {
    {"run.csv", &RunResults::run},
    {"load.csv", &RunResults::load},
    {"size.csv", &RunResults::size},
    {"tool.csv", &RunResults::tool},
    {"query.csv", &RunResults::query},
    {"exchange.csv", &RunResults::exchange},
    {"exchange_memory.csv", &RunResults::exchange_memory},
    {"matcher.csv", &RunResults::matcher},
    {"web.csv", &RunResults::web},
    {"web_memory.csv", &RunResults::web_memory},
    {"web_siege.csv", &RunResults::web_siege},
    {"memory.csv", &RunResults::memory},
    {"burst.csv", &RunResults::burst},
    {"cluster.csv", &RunResults::cluster},
    {"cluster_checks.csv", &RunResults::cluster_checks},
    {"cluster_cores.csv", &RunResults::cluster_cores},
    {"history.csv", &RunResults::history},
    {"profile_load.csv", &RunResults::profile_load},
};

// The profiled sides and runs, each in profile_NAME.perf.
const char* const kProfiles[] = {"server", "client",        "baseline",    "ontcomm",
                                 "sqlrun", "ontcomm_start", "sqlrun_start"};

}  // namespace

RunResults read_results(const std::string& dir) {
  RunResults results;
  for (const auto& f : kCsvFiles) results.*f.table = read_csv_file(dir + "/" + f.file);
  for (const char* name : kProfiles) {
    auto counts = read_perf_stat(dir + "/profile_" + std::string(name) + ".perf");
    // A profile without counts gets no entry, so a name found in the map has at least one count.
    if (!counts.empty()) results.profile[name] = counts;
  }
  return results;
}

RoundPick median_round(const std::vector<RoundValues>& rounds, bool higher_is_better) {
  std::vector<RoundPick> both;
  for (const RoundValues& r : rounds) {
    // A round needs both sides to have a ratio, and the zero test guards the division below.
    if (!r.has_server || !r.has_baseline || r.baseline == 0) continue;
    both.push_back({true, r.round, r.server, r.baseline, r.server / r.baseline});
  }
  if (both.empty()) return RoundPick();
  // The sort is stable, so rounds with equal ratios keep their order and the pick is repeatable.
  std::stable_sort(both.begin(), both.end(),
                   [](const RoundPick& a, const RoundPick& b) { return a.ratio < b.ratio; });
  std::size_t n = both.size();
  if (n % 2 == 1) return both[n / 2];
  // For ratios 0.8, 0.9, 1.1 and 1.2, n / 2 is 2: the pick is 0.9 when higher is better, else 1.1.
  // The result is a round that was measured, not an average, so its two figures belong together.
  return higher_is_better ? both[n / 2 - 1] : both[n / 2];
}

std::vector<RoundValues> load_rounds(const CsvTable& load, const std::string& mix,
                                     const std::string& connections, const std::string& column) {
  std::vector<RoundValues> rounds;
  // Maps a round's label to its place in rounds, which keeps the order of first appearance.
  std::map<std::string, std::size_t> index;
  for (const auto& row : load.rows()) {
    if (load.field(row, "mix") != mix || load.field(row, "connections") != connections ||
        load.field(row, "command") != "all")
      continue;
    std::string round = load.field(row, "round");
    if (index.count(round) == 0) {
      index[round] = rounds.size();
      rounds.push_back(RoundValues{round});
    }
    RoundValues& r = rounds[index[round]];
    double value = 0;
    // The round is already listed by now, so an unreadable figure leaves its side's flag false and
    // median_round passes over the round. If a side has several matching rows in a round, the last
    // readable one counts.
    if (!parse_number(load.field(row, column), &value)) continue;
    std::string target = load.field(row, "target");
    if (target == "server") {
      r.has_server = true;
      r.server = value;
    } else if (target == "baseline") {
      r.has_baseline = true;
      r.baseline = value;
    }
  }
  return rounds;
}

std::string throughput_plot_data(const CsvTable& load, const std::string& mix) {
  std::string data;
  for (const std::string& c : distinct(load, "connections", "mix", mix)) {
    RoundPick pick = median_round(load_rounds(load, mix, c, "throughput_rps"), true);
    if (!pick.measured) continue;
    char line[128];
    std::snprintf(line, sizeof line, "%s %.1f %.1f\n", c.c_str(), pick.server, pick.baseline);
    data += line;
  }
  return data;
}

std::string size_plot_data(const CsvTable& size, const CsvTable& tool) {
  // The order of these pairs is the order of the columns after the term count. The second word is
  // a case of the tool table for ontcomm, and a command of the size table otherwise.
  static const char* const kSeries[][2] = {{"server", "insterm"},   {"server", "general"},
                                           {"baseline", "insterm"}, {"baseline", "general"},
                                           {"ontcomm", "insterm"},  {"ontcomm", "gen1"}};
  std::string data;
  // Lines come from the table sizes found in size; one that occurs only in tool gets no line.
  for (const std::string& terms : distinct(size, "table_terms", "", "")) {
    data += terms;
    for (const auto& series : kSeries) {
      std::string p50 =
          series[0] == std::string("ontcomm")
              ? tool.find({{"case", series[1]}, {"program", "ontcomm"}, {"table_terms", terms}},
                          "p50_us")
              : size.find({{"target", series[0]}, {"command", series[1]}, {"table_terms", terms}},
                          "p50_us");
      // NaN holds the place of a missing figure, so the columns after it do not shift.
      data += " " + (p50.empty() ? std::string("NaN") : p50);
    }
    data += "\n";
  }
  return data;
}

}  // namespace loadgen
