// The cluster rows of the summary: the servers' throughput through HAProxy
// on a Galera cluster beside one server on a single database.
#include <string>
#include <vector>

#include "bench/loadgen/summary.h"
#include "bench/loadgen/summary_format.h"

namespace loadgen {

namespace {

// The rounds of one mix and level, the cluster's figure as the measured
// side and the single node's as the one compared with.
std::vector<RoundValues> cluster_rounds(const CsvTable& cluster, const std::string& mix,
                                        const std::string& connections) {
  std::vector<RoundValues> rounds;
  for (const std::string& round : distinct(cluster, "round", "mix", mix)) {
    RoundValues r{round};
    for (const auto& row : cluster.rows()) {
      if (cluster.field(row, "round") != round || cluster.field(row, "mix") != mix ||
          cluster.field(row, "connections") != connections ||
          cluster.field(row, "command") != "all")
        continue;
      double value = 0;
      if (!parse_number(cluster.field(row, "throughput_rps"), &value)) continue;
      if (cluster.field(row, "side") == "cluster") {
        r.has_server = true;
        r.server = value;
      } else if (cluster.field(row, "side") == "single") {
        r.has_baseline = true;
        r.baseline = value;
      }
    }
    rounds.push_back(r);
  }
  return rounds;
}

}  // namespace

std::string cluster_rows(const CsvTable& cluster, const CsvTable& checks) {
  std::string rows;
  double errors = 0;
  for (const std::string& mix : distinct(cluster, "mix", "", "")) {
    for (const std::string& c : distinct(cluster, "connections", "mix", mix)) {
      RoundPick pick = median_round(cluster_rounds(cluster, mix, c), true);
      std::string what = "Cluster throughput, " + mix + ", " + c +
                         " connections: HAProxy and three Galera nodes vs one database "
                         "(requests/s)";
      if (!pick.measured) {
        rows += table_row(what, "–", "–", "–", "–", "not measured");
        continue;
      }
      rows += table_row(what, number_text(pick.server, 0), number_text(pick.baseline, 0),
                        number_text(pick.ratio, 2), "–", "");
    }
  }
  for (const auto& row : cluster.rows()) {
    double n = 0;
    if (cluster.field(row, "command") == "all" && parse_number(cluster.field(row, "errors"), &n))
      errors += n;
  }
  if (errors > 0)
    rows += table_row("Wrong replies (cluster phase)", number_text(errors, 0), "", "", "0",
                      "**missed**");
  if (!checks.rows().empty()) {
    double down = 0;
    for (const auto& row : checks.rows()) {
      double n = 0;
      if (parse_number(checks.field(row, "transitions_to_down"), &n)) down += n;
    }
    rows += table_row("Healthy nodes marked down by HAProxy (cluster phase)", number_text(down, 0),
                      "", "", "0", down > 0 ? "**missed**" : "");
  }
  return rows;
}

}  // namespace loadgen
