// The rows of the record of changes' cost: the server's throughput with
// the record on beside the same with it off, for insterm (which the
// triggers record) and general (which writes nothing).
#include <string>
#include <vector>

#include "bench/loadgen/summary.h"
#include "bench/loadgen/summary_format.h"

namespace loadgen {

namespace {

// The rounds of one mix and level: the record on as the measured side, off
// as the one compared with.
std::vector<RoundValues> history_rounds(const CsvTable& history, const std::string& mix,
                                        const std::string& connections) {
  std::vector<RoundValues> rounds;
  for (const std::string& round : distinct(history, "round", "mix", mix)) {
    RoundValues r{round};
    for (const auto& row : history.rows()) {
      if (history.field(row, "round") != round || history.field(row, "mix") != mix ||
          history.field(row, "connections") != connections ||
          history.field(row, "command") != "all")
        continue;
      double value = 0;
      if (!parse_number(history.field(row, "throughput_rps"), &value)) continue;
      if (history.field(row, "record") == "on") {
        r.has_server = true;
        r.server = value;
      } else {
        r.has_baseline = true;
        r.baseline = value;
      }
    }
    rounds.push_back(r);
  }
  return rounds;
}

}  // namespace

std::string history_rows(const CsvTable& history) {
  constexpr Target kTarget{"≥ 0.90", 0.90, true};
  std::string rows;
  for (const std::string& mix : distinct(history, "mix", "", "")) {
    for (const std::string& c : distinct(history, "connections", "mix", mix)) {
      RoundPick pick = median_round(history_rounds(history, mix, c), true);
      std::string what = "Server throughput with the record of changes on vs off, " + mix + ", " +
                         c + (c == "1" ? " connection" : " connections") + " (requests/s)";
      if (!pick.measured) {
        rows += table_row(what, "–", "–", "–", kTarget.text, "not measured");
        continue;
      }
      rows +=
          table_row(what, number_text(pick.server, 0), number_text(pick.baseline, 0),
                    number_text(pick.ratio, 2), kTarget.text, verdict(true, pick.ratio, kTarget));
    }
  }
  return rows;
}

}  // namespace loadgen
