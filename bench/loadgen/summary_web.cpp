// The web service's rows of the summary: each case's p99 latency at each
// level against its target, the same with --edit against without, each
// edit's p99, the term API's throughput over its floor, the
// service's peak resident size, its probe's p99 under a siege of idle and
// dripping connections, and a table of every case's figures.
#include <string>
#include <vector>

#include "bench/loadgen/summary.h"
#include "bench/loadgen/summary_format.h"

namespace loadgen {

namespace {

// The latency limits are in milliseconds and the tables hold microseconds, so each figure is
// divided by 1000 before its verdict.
constexpr Target kQuickMs{"≤ 10", 10, false};
constexpr Target kPageMs{"≤ 20", 20, false};
constexpr Target kWalkMs{"≤ 50", 50, false};
constexpr Target kFloorRatio{"≥ 0.80", 0.80, true};
constexpr Target kServiceMiB{"≤ 64", 64, false};
constexpr Target kSiegeMs{"≤ 50", 50, false};
// Unlike a target that is not judged, this one is met only by a count of exactly zero.
constexpr Target kNone{"0", 0, false};
constexpr Target kEditMs{"≤ 20", 20, false};
// Reads with --edit against the same reads without: the same work, so no
// worse but for the noise of two runs.
constexpr Target kSameRatio{"≤ 1.10", 1.10, false};

// The name must match the table's case column exactly, and the label is what the summary prints.
// Another entry is all that edit_rows needs to report a further edit.
const struct {
  const char* name;
  const char* label;
} kEdits[] = {
    {"add_term", "add a term"},
    {"relate", "relate two terms (checked for a cycle)"},
};

// Both latency_rows and read_with_edit_rows go through this list, so a new entry adds rows to
// each. The target applies to the plain latency only; the comparison with --edit uses kSameRatio
// for all cases.
const struct {
  const char* name;
  const char* label;
  const Target* target;
} kCases[] = {
    {"term_api", "term API", &kQuickMs},
    {"term_page", "term page", &kPageMs},
    {"search", "prefix search", &kQuickMs},
    {"index_middle", "index page", &kPageMs},
    {"ancestors", "ancestors of chain1000", &kWalkMs},
    {"paths", "paths of chain1000", &kWalkMs},
};

// Picks the cell by side, case and level together. The level is compared as text, so it has to be
// spelled as in the table.
std::string figure(const CsvTable& web, const std::string& side, const std::string& name,
                   const std::string& c, const std::string& column) {
  return web.find({{"side", side}, {"case", name}, {"connections", c}}, column);
}

std::string level_text(const std::string& c) {
  return c + (c == "1" ? " connection" : " connections");
}

// Gives a row for each case and level even when there is no figure. It then shows a dash and "not
// measured", so a gap in the run stays visible.
std::string latency_rows(const CsvTable& web, const std::vector<std::string>& levels) {
  std::string rows;
  for (const auto& k : kCases) {
    for (const std::string& c : levels) {
      double p99 = 0;
      bool measured = parse_number(figure(web, "service", k.name, c, "p99_us"), &p99);
      p99 /= 1000;
      rows += table_row(std::string("Web p99 latency, ") + k.label + ", " + level_text(c) + " (ms)",
                        measured ? number_text(p99, 1) : "–", "–", "–", k.target->text,
                        verdict(measured, p99, *k.target));
    }
  }
  return rows;
}

// The side named "floor" is the statement run alone, so the ratio is the share of its throughput
// that the service keeps.
std::string floor_rows(const CsvTable& web, const std::vector<std::string>& levels) {
  std::string rows;
  for (const std::string& c : levels) {
    double mine = 0, floor = 0;
    // The check for a positive floor is part of `measured`, which keeps the division below from
    // dividing by zero.
    bool measured = parse_number(figure(web, "service", "term_api", c, "throughput_rps"), &mine) &&
                    parse_number(figure(web, "floor", "term_api", c, "throughput_rps"), &floor) &&
                    floor > 0;
    std::string what =
        "Web term API throughput over its statement's, " + level_text(c) + " (requests/s)";
    if (!measured) {
      rows += table_row(what, "–", "–", "–", kFloorRatio.text, "not measured");
      continue;
    }
    // Adding 0.5 before the cast cuts off the fraction rounds to two decimals, which works as
    // throughputs are not negative. The verdict then agrees with the figure shown: 796 over 1000
    // becomes 80.1, then 80, and 0.80 meets the target.
    double ratio = static_cast<long long>(mine / floor * 100 + 0.5) / 100.0;
    rows += table_row(what, number_text(mine, 0), number_text(floor, 0), number_text(ratio, 2),
                      kFloorRatio.text, verdict(true, ratio, kFloorRatio));
  }
  return rows;
}

// Each edit's p99 at the level it ran, against its target.
std::string edit_rows(const CsvTable& web) {
  std::string rows;
  for (const auto& k : kEdits) {
    // The levels come from the edit's own rows, not from those of the reads, so edits may run at
    // other levels.
    for (const std::string& c : distinct(web, "connections", "case", k.name)) {
      double p99 = 0;
      bool measured = parse_number(figure(web, "edit", k.name, c, "p99_us"), &p99);
      // An edit without a readable figure is passed over, where the reads would show "not
      // measured".
      if (!measured) continue;
      p99 /= 1000;
      rows += table_row(
          std::string("Web edit p99 latency, ") + k.label + ", " + level_text(c) + " (ms)",
          number_text(p99, 1), "–", "–", kEditMs.text, verdict(true, p99, kEditMs));
    }
  }
  return rows;
}

// Each read case's p99 with --edit against the same case without.
std::string read_with_edit_rows(const CsvTable& web, const std::vector<std::string>& levels) {
  std::string rows;
  for (const auto& k : kCases) {
    for (const std::string& c : levels) {
      double with = 0, without = 0;
      // No figure with --edit means no row at all, so a run without that side adds nothing here.
      // If only the plain side is absent, the row shows the one figure and "not measured".
      if (!parse_number(figure(web, "service_edit", k.name, c, "p99_us"), &with)) continue;
      bool measured =
          parse_number(figure(web, "service", k.name, c, "p99_us"), &without) && without > 0;
      std::string what =
          std::string("Web p99 latency with --edit, ") + k.label + ", " + level_text(c) + " (ms)";
      if (!measured) {
        rows +=
            table_row(what, number_text(with / 1000, 1), "–", "–", kSameRatio.text, "not measured");
        continue;
      }
      // Rounded like the throughput ratio: 11.04 ms with --edit over 10.00 ms without is 1.104,
      // shown as 1.10 and still within the limit.
      double ratio = static_cast<long long>(with / without * 100 + 0.5) / 100.0;
      rows += table_row(what, number_text(with / 1000, 1), number_text(without / 1000, 1),
                        number_text(ratio, 2), kSameRatio.text, verdict(true, ratio, kSameRatio));
    }
  }
  return rows;
}

// Adds up non-2xx replies and errors over the rows of all sides, edits and floor included. A cell
// that is no number counts as nothing, and a total of zero gives no row.
std::string fault_rows(const CsvTable& web) {
  double wrong = 0;
  for (const auto& row : web.rows()) {
    double n = 0;
    if (parse_number(web.field(row, "non2xx"), &n)) wrong += n;
    if (parse_number(web.field(row, "errors"), &n)) wrong += n;
  }
  return wrong > 0 ? table_row("Wrong replies and broken connections (web phase)",
                               number_text(wrong, 0), "", "", "0", "**missed**")
                   : "";
}

std::string memory_row(const CsvTable& memory) {
  if (memory.rows().empty()) return "";
  // Only the last row is reported, so the order of the table decides which size and level the
  // summary shows.
  const auto& row = memory.rows().back();
  double kb = 0;
  bool measured = parse_number(memory.field(row, "peak_rss_kb"), &kb);
  double mib = kb / 1024;
  return table_row("Web service peak resident memory, " + memory.field(row, "table_terms") +
                       " terms, " + level_text(memory.field(row, "connections")) + " (MiB)",
                   measured ? number_text(mib, 1) : "–", "–", "–", kServiceMiB.text,
                   verdict(measured, mib, kServiceMiB));
}

// Each siege gives two rows: the probe's latency, and the sum of connections closed late and
// probes that failed.
std::string siege_rows(const CsvTable& siege) {
  std::string rows;
  for (const auto& row : siege.rows()) {
    std::string held = siege.field(row, "idle") + " idle and " + siege.field(row, "dripping") +
                       " dripping connections";
    double p99 = 0, late = 0, failed = 0;
    bool measured = parse_number(siege.field(row, "p99_us"), &p99);
    p99 /= 1000;
    rows += table_row("Web probe p99 latency, one request every 0.5 s beside " + held + " (ms)",
                      measured ? number_text(p99, 1) : "–", "–", "–", kSiegeMs.text,
                      verdict(measured, p99, kSiegeMs));
    // `measured` is set anew for the second row, which needs both counts but not the latency. With
    // 3 closed late and 1 failed probe the figure is 4, which misses the target of 0.
    measured = parse_number(siege.field(row, "closed_late"), &late) &&
               parse_number(siege.field(row, "failures"), &failed);
    rows += table_row(
        "Attacking connections closed after their limit, and failed probes, beside " + held,
        measured ? number_text(late + failed, 0) : "–", "", "", kNone.text,
        verdict(measured, late + failed, kNone));
  }
  return rows;
}

}  // namespace

std::string web_rows(const CsvTable& web, const CsvTable& memory, const CsvTable& siege) {
  // Made first because the siege has a table of its own: its rows are returned even when the web
  // table is empty. Otherwise they come last.
  std::string rows = siege_rows(siege);
  if (web.rows().empty()) return rows;
  // The levels of the plain service steer all the read rows, so a level that was run only with
  // --edit or only for the floor is not shown there.
  std::vector<std::string> levels = distinct(web, "connections", "side", "service");
  return latency_rows(web, levels) + floor_rows(web, levels) + read_with_edit_rows(web, levels) +
         edit_rows(web) + memory_row(memory) + fault_rows(web) + rows;
}

std::string web_table(const CsvTable& web) {
  if (web.rows().empty()) return "";
  std::string text =
      "\nWeb service (`ontologie serve`, wrk), each case at each level: "
      "p50 / p99 latency (ms) and throughput (requests/s).\n\n"
      "| Case | Connections | p50 | p99 | Throughput |\n|---|---:|---:|---:|---:|\n";
  for (const auto& row : web.rows()) {
    // The side is folded into the case's name, as the table has no column for it. Rows of the
    // plain service keep the bare name, while an edit becomes, for example, "edit: add_term".
    std::string name = web.field(row, "case");
    std::string side = web.field(row, "side");
    if (side == "floor") name += " (its statement alone)";
    if (side == "service_edit") name += " (with --edit)";
    if (side == "edit") name = "edit: " + name;
    text += "| " + name + " | " + web.field(row, "connections") + " | " +
            number_text(web.field(row, "p50_us"), 2, 1000) + " | " +
            number_text(web.field(row, "p99_us"), 2, 1000) + " | " +
            number_text(web.field(row, "throughput_rps"), 0) + " |\n";
  }
  return text;
}

}  // namespace loadgen
