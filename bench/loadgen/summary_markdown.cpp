// The Markdown summary of a run, section by section.
#include <cmath>
#include <map>

#include "bench/loadgen/summary.h"
#include "bench/loadgen/summary_format.h"

namespace loadgen {

namespace {

// A limit equal to the shown ratio counts as met, since verdicts compare with >= or <=. The
// figures judged against these are already rounded to two decimals where they come through
// ratio_row.
constexpr Target kThroughput{"≥ 0.95", 0.95, true};
constexpr Target kP99{"≤ 1.10", 1.10, false};
constexpr Target kSizeGrowth{"≤ 1.50", 1.50, false};
// ontcomm against the C program is shown without a target: the gap is the
// start-up of the C++ libraries that the tool is built on.
constexpr Target kNoTarget{"–", 0, false};
constexpr Target kTraversalGrowth{"≤ 1.20", 1.20, false};
constexpr Target kTraversalClient{"≤ 1.20", 1.20, false};
// From here the targets mix units: seconds for whole-graph runs, MiB for peak memory, milliseconds
// for the burst, and plain ratios for the rest. Callers must convert the raw µs, KiB or ns before
// asking for a verdict.
constexpr Target kWholeGraphSeconds{"≤ 2", 2, false};
constexpr Target kImportMiB{"≤ 128", 128, false};
constexpr Target kWholeGraphMiB{"≤ 128", 128, false};
constexpr Target kMatcher{"≤ 1.10", 1.10, false};
constexpr Target kBurstMs{"≤ 100", 100, false};
constexpr Target kExport{"≤ 1.50", 1.50, false};
constexpr Target kImport{"≥ 0.90", 0.90, true};
constexpr Target kExportMiB{"≤ 64", 64, false};
constexpr Target kRefusedMiB{"≤ 64", 64, false};

// Ratios are judged as the table shows them, to two decimals.
double shown(double ratio) { return std::round(ratio * 100) / 100; }

// Builds the usual row of a figure, the one it is compared with and mine / floor. Both figures
// must be in the same unit and already scaled to the one named in `what`, as only the number of
// decimals is chosen here. For example 946 against 1000 gives 0.946, shown and judged as 0.95,
// which meets "≥ 0.95".
std::string ratio_row(const std::string& what, bool measured, double mine, double floor, int digits,
                      const Target& target) {
  // Returning here keeps half-read figures out of the table: callers may pass a zero or an old
  // value when a parse failed.
  if (!measured) return table_row(what, "–", "–", "–", target.text, "not measured");
  // A zero floor gives the ratio 0 instead of an infinity or NaN in the table.
  double ratio = floor == 0 ? 0 : shown(mine / floor);
  // kNoTarget is recognised by its address, which works because the target is passed by reference.
  // A copy of it would be judged against its limit of 0, and a positive ratio would then read as
  // missed.
  return table_row(what, number_text(mine, digits), number_text(floor, digits),
                   number_text(ratio, 2), target.text,
                   &target == &kNoTarget ? "" : verdict(true, ratio, target));
}

std::string connections_text(const std::string& c) {
  return c + (c == "1" ? " connection" : " connections");
}

// Writes for each mix the throughput rows of all its levels and then the p99 rows, so that levels
// of one measure stand together. Each row shows the figures of one real round, picked by
// median_round, rather than an average over rounds.
std::string load_rows(const CsvTable& load) {
  std::string rows;
  for (const std::string& mix : distinct(load, "mix", "", "")) {
    std::vector<std::string> levels = distinct(load, "connections", "mix", mix);
    for (const std::string& c : levels) {
      RoundPick pick = median_round(load_rounds(load, mix, c, "throughput_rps"), true);
      rows += ratio_row("Server throughput, " + mix + ", " + connections_text(c) + " (requests/s)",
                        pick.measured, pick.server, pick.baseline, 0, kThroughput);
    }
    // The last argument of median_round is false for latencies, where lower is better, and true
    // for throughput.
    for (const std::string& c : levels) {
      RoundPick pick = median_round(load_rounds(load, mix, c, "p99_us"), false);
      rows += ratio_row("Server p99 latency, " + mix + ", " + connections_text(c) + " (µs)",
                        pick.measured, pick.server, pick.baseline, 0, kP99);
    }
  }
  // Only the "all" rows are summed, so rows that carry another command add nothing to the totals.
  std::map<std::string, double> errors;
  for (const auto& row : load.rows()) {
    double n = 0;
    if (load.field(row, "command") == "all" && parse_number(load.field(row, "errors"), &n))
      errors[load.field(row, "target")] += n;
  }
  // The subscript creates a zero entry for a target that had no rows, so either side may be
  // absent. The row appears only when there is an error on some side, which is why its verdict is
  // fixed.
  if (errors["server"] + errors["baseline"] > 0)
    rows += table_row("Wrong replies (server / baseline)", number_text(errors["server"], 0),
                      number_text(errors["baseline"], 0), "", "0", "**missed**");
  return rows;
}

// Compares the server's p50 at the last table size with that at the first. distinct keeps the
// order of appearance and nothing sorts here, so the table must list its sizes in ascending order
// for "big" and "small" to hold.
std::string size_rows(const CsvTable& size) {
  std::vector<std::string> sizes = distinct(size, "table_terms", "", "");
  // One size alone leaves nothing to compare, so the rows are left out rather than marked as not
  // measured.
  if (sizes.size() < 2) return "";
  const std::string& small = sizes.front();
  const std::string& big = sizes.back();
  std::string rows;
  for (const char* command : {"insterm", "general"}) {
    double a = 0, b = 0;
    auto p50 = [&](const std::string& terms) {
      return size.find({{"target", "server"}, {"command", command}, {"table_terms", terms}},
                       "p50_us");
    };
    // The big size is the numerator, so the ratio is growth: 300 µs at the big size over 200 µs at
    // the small one gives 1.50, just within the target.
    bool measured = parse_number(p50(big), &a) && parse_number(p50(small), &b);
    rows += ratio_row(
        std::string("Server ") + command + " p50 at " + big + " terms vs " + small + " (µs)",
        measured, a, b, 0, kSizeGrowth);
  }
  return rows;
}

// Compares ontcomm with the C program at the first size listed. The cases are taken from the C
// program's rows, so a case that only ontcomm ran gets no row, while one that only the C program
// ran shows as not measured.
std::string tool_rows(const CsvTable& tool) {
  std::vector<std::string> sizes = distinct(tool, "table_terms", "", "");
  if (sizes.empty()) return "";
  std::string rows;
  for (const std::string& name : distinct(tool, "case", "program", "c")) {
    double mine = 0, floor = 0;
    auto p50 = [&](const char* program) {
      return tool.find({{"case", name}, {"program", program}, {"table_terms", sizes.front()}},
                       "p50_us");
    };
    bool measured = parse_number(p50("ontcomm"), &mine) && parse_number(p50("c"), &floor);
    // The table holds microseconds and the row shows milliseconds, so both sides are divided by
    // 1000: 2500 becomes 2.50.
    rows += ratio_row("ontcomm " + name + " vs a C program, same statements, p50 (ms)", measured,
                      mine / 1000, floor / 1000, 2, kNoTarget);
  }
  return rows;
}

// Searching backwards from position 0 can match only at the start, which makes this a prefix test.
bool is_client(const std::string& program) { return program.rfind("mariadb-", 0) == 0; }

// ontologie's traversals and ontcomm on the indexed tool tables: a whole
// run's wall time at the largest size against the smallest; and at the
// largest size each traversal against the database's client running the
// traversal's recursive statement (program mariadb-LAYOUT).
std::string query_rows(const CsvTable& query) {
  std::vector<std::string> sizes = distinct(query, "table_terms", "", "");
  if (sizes.size() < 2) return "";
  const std::string& small = sizes.front();
  const std::string& big = sizes.back();
  std::string rows;
  for (const std::string& program : distinct(query, "program", "", "")) {
    // The client's rows serve as a comparison for the traversals further down and get no growth
    // rows of their own.
    if (is_client(program)) continue;
    const bool tool = program == "ontologie-tool";
    // The % stands for the case's name and is filled in below. Any program other than the two
    // named ones takes the ontcomm wording.
    std::string what = program == "ontologie-server" ? "ontologie %, server layout"
                       : tool                        ? "ontologie %, tool layout after index"
                                                     : "ontcomm % after ontologie index";
    // Decides two things: which growth limit applies, and whether the comparison with the client
    // is made at all.
    const bool traversal = program.rfind("ontologie-", 0) == 0;
    for (const std::string& name : distinct(query, "case", "program", program)) {
      double a = 0, b = 0;
      auto p50 = [&](const std::string& who, const std::string& terms) {
        return query.find({{"case", name}, {"program", who}, {"table_terms", terms}}, "p50_us");
      };
      bool measured = parse_number(p50(program, big), &a) && parse_number(p50(program, small), &b);
      std::string label = what;
      // Each wording above must hold a %: without one, find returns npos and replace throws
      // std::out_of_range.
      label.replace(label.find('%'), 1, name);
      rows += ratio_row(label + ", p50 at " + big + " terms vs " + small + " (ms)", measured,
                        a / 1000, b / 1000, 2, traversal ? kTraversalGrowth : kSizeGrowth);
      // Keeps the layout after the dash, so "ontologie-tool" leads to "mariadb-tool". A name
      // without a dash gives npos + 1, which is 0, and so the whole name, but such a program is no
      // traversal and stops at the next line.
      const std::string client = "mariadb-" + program.substr(program.find('-') + 1);
      // An empty client figure drops the comparison silently, whereas one that is there but is no
      // number still gives a "not measured" row.
      if (!traversal || p50(client, big).empty()) continue;
      // Reuses a and b: b now holds the client's time at the big size, no longer the program's own
      // at the small one.
      measured = parse_number(p50(program, big), &a) && parse_number(p50(client, big), &b);
      rows += ratio_row(
          label + " vs mariadb --batch of its recursive statement, " + big + " terms, p50 (ms)",
          measured, a / 1000, b / 1000, 2, kTraversalClient);
    }
  }
  return rows;
}

// ontologie export against the database's client printing the same rows,
// and import against LOAD DATA LOCAL INFILE of the same rows: for the
// import the ratio is of rows per second, LOAD DATA's time over import's.
std::string exchange_rows(const CsvTable& exchange, const CsvTable& memory) {
  std::string rows;
  for (const std::string& layout : distinct(exchange, "layout", "", "")) {
    std::vector<std::string> sizes = distinct(exchange, "table_terms", "layout", layout);
    // There is at least one size, because the layout itself was read from a row of this table. The
    // last one listed is used, so the sizes must be in ascending order here too.
    const std::string& n = sizes.back();
    auto p50 = [&](const char* name, const char* program, double* value) {
      return parse_number(
          exchange.find(
              {{"case", name}, {"program", program}, {"layout", layout}, {"table_terms", n}},
              "p50_us"),
          value);
    };
    double mine = 0, floor = 0;
    bool measured = p50("export", "ontologie", &mine) && p50("export", "mariadb", &floor);
    rows += ratio_row("ontologie export (Turtle) vs mariadb --quick --batch, same rows, " + layout +
                          " layout, " + n + " terms, p50 (s)",
                      measured, mine / 1e6, floor / 1e6, 2, kExport);
    // If the import's figure cannot be read, && stops before the floor is parsed and it keeps the
    // export's value. All uses below therefore depend on `measured`.
    measured = p50("import", "ontologie", &mine) && p50("import", "load-data", &floor);
    // Both load the same rows, so the ratio of rows per second is the inverse ratio of the times:
    // 9 s for LOAD DATA over 10 s for the import gives 0.90, which meets the target. ratio_row
    // divides the other way round, so this row is put together by hand.
    double ratio = measured && mine > 0 ? shown(floor / mine) : 0;
    rows += table_row(
        "ontologie import of that file vs LOAD DATA LOCAL INFILE, " + layout + " layout, " + n +
            " terms, p50 (s); ratio of rows/s",
        measured ? number_text(mine / 1e6, 2) : "–", measured ? number_text(floor / 1e6, 2) : "–",
        measured ? number_text(ratio, 2) : "–", kImport.text, verdict(measured, ratio, kImport));
    // These two are judged on their own time in seconds, with nothing to compare with. One that
    // was not measured gets no row.
    for (const char* name : {"check", "stats"}) {
      if (!p50(name, "ontologie", &mine)) continue;
      rows += table_row(
          std::string("ontologie ") + name + ", " + layout + " layout, " + n + " terms, p50 (s)",
          number_text(mine / 1e6, 2), "", "", kWholeGraphSeconds.text,
          verdict(true, mine / 1e6, kWholeGraphSeconds));
    }
  }
  for (const auto& row : memory.rows()) {
    double kb = 0;
    bool measured = parse_number(memory.field(row, "peak_rss_kb"), &kb);
    // A refused input's row names its format in the layout's column: the
    // refusal comes before any table is read.
    const std::string name = memory.field(row, "case");
    const bool refused = name == "refused";
    // Names other than refused, export and import share the whole-graph limit. The limits are in
    // MiB and the column in KiB, so 131072 becomes 128.0 and just meets "≤ 128".
    const Target& target = refused            ? kRefusedMiB
                           : name == "export" ? kExportMiB
                           : name == "import" ? kImportMiB
                                              : kWholeGraphMiB;
    const std::string what =
        refused ? "ontologie import of an endless input (/dev/zero as " +
                      memory.field(row, "layout") + "), refused, peak memory (MiB)"
                : "ontologie " + name + " peak memory, " + memory.field(row, "layout") +
                      " layout, " + memory.field(row, "table_terms") + " terms (MiB)";
    rows += table_row(what, measured ? number_text(kb / 1024, 1) : "–", "", "", target.text,
                      verdict(measured, kb / 1024, target));
  }
  return rows;
}

// CPU time rather than wall time: other work on the machine counts less.
// Google Benchmark's median over the repetitions when there is one, else
// the first row of the name.
std::string matcher_rows(const CsvTable& matcher) {
  // Collects one CPU time per benchmark, keyed by its name without the aggregate suffix, and then
  // pairs BM_Regex_ with BM_Pcre2_ entries of the same case.
  std::map<std::string, double> cpu;
  for (const auto& row : matcher.rows()) {
    std::string name = matcher.field(row, "name");
    bool aggregate = false;
    for (const char* suffix : {"_mean", "_median", "_stddev", "_cv"}) {
      std::string s = suffix;
      if (name.size() > s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0) {
        // Mean, deviation and variation rows are skipped as a whole, since their stripped name
        // would otherwise pass for a measurement.
        if (s != "_median") aggregate = true;
        name.resize(name.size() - s.size());
        // Drops the repetition stored earlier so that the median can take its place. With rows X,
        // X and X_median, the first X is stored, the second is ignored and the median replaces the
        // first.
        if (s == "_median") cpu.erase(name);
      }
    }
    double value = 0;
    if (aggregate || cpu.count(name) != 0 || !parse_number(matcher.field(row, "cpu_time"), &value))
      continue;
    cpu[name] = value;
  }
  static const char* const kCases[][2] = {{"1MB_First", "first match"},
                                          {"1MB_All", "all matches (MATCH_ALL)"},
                                          {"1MB_Replace", "replace (MATCH_ALL)"}};
  std::string rows;
  for (const auto& c : kCases) {
    // The number after the slash is the benchmark's argument, as in "1MB_First/1", and 1 is the
    // run labelled JIT.
    for (int jit = 0; jit <= 1; ++jit) {
      std::string suffix = std::string(c[0]) + "/" + std::to_string(jit);
      auto mine = cpu.find("BM_Regex_" + suffix);
      auto floor = cpu.find("BM_Pcre2_" + suffix);
      // A pair with only one half gives no row, so ratio_row can be told below that the figures
      // were measured.
      if (mine == cpu.end() || floor == cpu.end()) continue;
      // Dividing by 1e6 turns nanoseconds, the default time unit of Google Benchmark, into
      // milliseconds.
      rows += ratio_row(std::string("Regex on 1 MB, ") + c[1] + (jit ? ", JIT" : "") + " (ms)",
                        true, mine->second / 1e6, floor->second / 1e6, 2, kMatcher);
    }
  }
  return rows;
}

// The slowest client of the median burst (by that figure; of an even count,
// the slower of the two middle bursts).
std::string burst_rows(const CsvTable& burst) {
  std::vector<RoundValues> rounds;
  std::string clients;
  for (const auto& row : burst.rows()) {
    RoundValues r{burst.field(row, "round")};
    r.has_server = parse_number(burst.field(row, "max_us"), &r.server);
    // A burst has no counterpart, so a baseline of 1 makes the ratio equal to the slowest reply
    // itself and median_round then orders the bursts by it.
    r.has_baseline = true;
    r.baseline = 1;
    rounds.push_back(r);
    clients = burst.field(row, "clients");
  }
  // No bursts at all leave the row out. Bursts without a readable figure still give a row, with a
  // dash.
  if (rounds.empty()) return "";
  RoundPick pick = median_round(rounds, false);
  double ms = pick.server / 1000;
  return table_row("Burst of " + clients + " simultaneous connects, slowest reply (ms)",
                   pick.measured ? number_text(ms, 1) : "–", "–", "–", kBurstMs.text,
                   verdict(pick.measured, ms, kBurstMs));
}

// Takes its columns from the sizes of the server's table and looks up ontcomm's figures at those
// same sizes. A size that only the tool's table holds gets no column.
std::string latency_table(const CsvTable& size, const CsvTable& tool) {
  std::vector<std::string> sizes = distinct(size, "table_terms", "", "");
  if (sizes.empty()) return "";
  std::string text = "\nLatency (p50, µs) against the number of preloaded terms:\n\n";
  text += "| Program and command |";
  for (const std::string& n : sizes) text += " " + n + " terms |";
  text += "\n|---|";
  for (std::size_t i = 0; i < sizes.size(); ++i) text += "---:|";
  text += "\n";
  // The first name is the target or program and the second its command or case. The ontcomm row
  // for gen1 is looked up in the tool's table.
  static const char* const kSeries[][2] = {{"baseline", "insterm"}, {"baseline", "general"},
                                           {"server", "insterm"},   {"server", "general"},
                                           {"ontcomm", "insterm"},  {"ontcomm", "gen1"}};
  for (const auto& series : kSeries) {
    // The std::string makes this compare the text. Two plain char pointers would be compared by
    // address.
    bool is_tool = series[0] == std::string("ontcomm");
    text += std::string("| ") + series[0] + " " + series[1] + " |";
    for (const std::string& n : sizes) {
      std::string p50 =
          is_tool ? tool.find({{"case", series[1]}, {"program", "ontcomm"}, {"table_terms", n}},
                              "p50_us")
                  : size.find({{"target", series[0]}, {"command", series[1]}, {"table_terms", n}},
                              "p50_us");
      // A figure that is no number becomes a dash, so each row keeps as many cells as the header.
      text += " " + number_text(p50, 0) + " |";
    }
    text += "\n";
  }
  return text;
}

std::string memory_table(const CsvTable& memory) {
  if (memory.empty()) return "";
  std::string text =
      "\nMemory of the server (KiB; a child's figure is the median over the children):\n\n"
      "| Connections | Process | Processes | RSS | PSS |\n|---:|---|---:|---:|---:|\n";
  for (const auto& row : memory.rows())
    text += "| " + memory.field(row, "connections") + " | " + memory.field(row, "process") + " | " +
            memory.field(row, "count") + " | " + memory.field(row, "rss_kb") + " | " +
            memory.field(row, "pss_kb") + " |\n";
  return text;
}

// Without a row in the run table the text is just "Run." followed by the explanation of the ratio.
// The number of rounds is counted over all mixes of the load table.
std::string heading(const RunResults& results) {
  std::string text = "Run";
  if (!results.run.empty()) {
    const auto& row = results.run.rows().front();
    text += " of " + results.run.field(row, "date") + " on " + results.run.field(row, "cores") +
            " cores (" + results.run.field(row, "machine") + "), load average " +
            results.run.field(row, "load_average") + " at the start";
  }
  std::size_t rounds = distinct(results.load, "round", "", "").size();
  return text + ".\nRatio = measured / compared with. Load rows: the round (of " +
         std::to_string(rounds) + ") whose server/baseline ratio is the median.\n\n";
}

}  // namespace

// Joins the sections in a fixed order. The row functions share the six-column header and must
// directly follow it, because a blank line ends a Markdown table. latency_table, web_table and
// memory_table open with a newline and bring headers of their own, so they come after the last
// row. A section without data returns an empty string and leaves no gap.
std::string summary_markdown(const RunResults& results) {
  return heading(results) +
         "| Measure | Measured | Compared with | Ratio | Target | |\n"
         "|---|---:|---:|---:|---:|---|\n" +
         load_rows(results.load) + history_rows(results.history) +
         cluster_rows(results.cluster, results.cluster_checks, results.cluster_cores) +
         burst_rows(results.burst) + size_rows(results.size) + tool_rows(results.tool) +
         query_rows(results.query) + web_rows(results.web, results.web_memory, results.web_siege) +
         exchange_rows(results.exchange, results.exchange_memory) + matcher_rows(results.matcher) +
         latency_table(results.size, results.tool) + web_table(results.web) +
         memory_table(results.memory) + profile_markdown(results);
}

}  // namespace loadgen
