// The cluster rows of the summary: the servers' throughput on a Galera
// cluster, through HAProxy's Unix socket, through its TCP port, through its
// socket with HAProxy on cores of its own and straight to the writer node,
// each beside one server on a single database.
#include <string>
#include <vector>

#include "bench/loadgen/summary.h"
#include "bench/loadgen/summary_format.h"

namespace loadgen {

namespace {

// The rounds of one side, mix and level: that side's figure as the
// measured one and the single database's as the one compared with.
std::vector<RoundValues> cluster_rounds(const CsvTable& cluster, const std::string& side,
                                        const std::string& mix, const std::string& connections) {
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
      if (cluster.field(row, "side") == side) {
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

// Only the way through HAProxy that the layout ships has a target: the
// others show what the socket saves, how much of the gap is the proxy's
// share of the cores and how much the hop.
constexpr Target kInsterm{"≥ 0.50", 0.50, true};
constexpr Target kGeneral{"≥ 0.80", 0.80, true};
constexpr Target kNone{"–", 0, true};

const Target& target_of(const std::string& side, const std::string& mix) {
  if (side != "cluster") return kNone;
  if (mix == "insterm") return kInsterm;
  return mix == "general" ? kGeneral : kNone;
}

std::string side_text(const std::string& side, const CsvTable& cores) {
  if (side == "pinned")
    return "HAProxy alone on cores " + cores.find({}, "haproxy_cores") + " and three Galera nodes";
  if (side == "direct") return "straight to the writer of three Galera nodes";
  if (side == "tcp") return "HAProxy's TCP port and three Galera nodes";
  return "HAProxy's socket and three Galera nodes";
}

std::string side_rows(const CsvTable& cluster, const CsvTable& cores, const std::string& side) {
  std::string rows;
  for (const std::string& mix : distinct(cluster, "mix", "side", side)) {
    for (const std::string& c : distinct(cluster, "connections", "mix", mix)) {
      RoundPick pick = median_round(cluster_rounds(cluster, side, mix, c), true);
      std::string what = "Cluster throughput, " + mix + ", " + c +
                         " connections: " + side_text(side, cores) +
                         " vs one database (requests/s)";
      const Target& target = target_of(side, mix);
      if (!pick.measured) {
        rows += table_row(what, "–", "–", "–", target.text, "not measured");
        continue;
      }
      rows += table_row(what, number_text(pick.server, 0), number_text(pick.baseline, 0),
                        number_text(pick.ratio, 2), target.text,
                        &target == &kNone ? "" : verdict(true, pick.ratio, target));
    }
  }
  return rows;
}

// The sum of one column of the "all" rows, of the sides given (all when
// empty).
double column_sum(const CsvTable& cluster, const char* column,
                  const std::vector<std::string>& sides) {
  double sum = 0;
  for (const auto& row : cluster.rows()) {
    if (cluster.field(row, "command") != "all") continue;
    bool counted = sides.empty();
    for (const std::string& side : sides) counted = counted || cluster.field(row, "side") == side;
    double n = 0;
    if (counted && parse_number(cluster.field(row, column), &n)) sum += n;
  }
  return sum;
}

}  // namespace

std::string cluster_rows(const CsvTable& cluster, const CsvTable& checks, const CsvTable& cores) {
  std::string rows;
  for (const char* side : {"cluster", "tcp", "pinned", "direct"})
    rows += side_rows(cluster, cores, side);
  if (!cluster.rows().empty()) {
    constexpr Target kLoad{"≥ 600", 600, true};
    constexpr Target kWrong{"0", 0, false};
    double seconds = column_sum(cluster, "seconds", {"cluster", "tcp", "pinned"});
    rows += table_row("Load through HAProxy, 16 connections, insterm and general (s)",
                      number_text(seconds, 0), "", "", kLoad.text, verdict(true, seconds, kLoad));
    double errors = column_sum(cluster, "errors", {});
    rows += table_row("Wrong replies (cluster phase)", number_text(errors, 0), "", "", kWrong.text,
                      verdict(true, errors, kWrong));
  }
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
