// The summary of a benchmark run: which round a row shows, and what a row
// says when a side is missing.
#include "bench/loadgen/summary.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "bench/loadgen/perf_stat.h"
#include "bench/loadgen/readme_block.h"

namespace {

// The column order has to match the fields load_row writes, since a cell is known only by its
// position under this header. A column added here needs a field at the same place there.
const char kLoadHeader[] =
    "round,mix,target,connections,command,requests,errors,seconds,throughput_rps,p50_us,p99_us,"
    "mean_us,max_us\n";

// One load row: the "all" row of one side in one round.
std::string load_row(int round, const char* target, double rps, double p99) {
  // The mix is cycle and the connections 4 in every row, which is why the expected labels say so.
  // std::to_string writes a double with six decimals: load_row(1, "server", 900, 130) gives
  // "1,cycle,server,4,all,100,0,3.000,900.000000,1000,130.000000,1000,5000".
  return std::to_string(round) + ",cycle," + target + ",4,all,100,0,3.000," + std::to_string(rps) +
         ",1000," + std::to_string(p99) + ",1000,5000\n";
}

// One set of load rows with what the summary must make of it. The two table rows are searched for
// as substrings, so a case may stop early, as "Even" does before the throughput target, while the
// plot data must match in full.
struct LoadCase {
  const char* name;
  std::string rows;
  const char* throughput_row;  // the row the table must hold
  const char* p99_row;
  // Each line holds the connections, the server's throughput and the baseline's, as in "4 900.0
  // 1000.0". It is empty when no round has both sides.
  const char* plot;  // the throughput plot's data
};

// Googletest finds this overload through the namespace of its argument, so it must stay beside
// LoadCase. Without it a failing case would be printed as raw bytes instead of its name.
void PrintTo(const LoadCase& c, std::ostream* out) { *out << c.name; }

class LoadSummary : public testing::TestWithParam<LoadCase> {};

// Feeds the same rows to the Markdown table and to the plot, so that the two cannot pick different
// rounds for throughput without a failure. Every other table of the results stays empty, which the
// summary has to bear.
TEST_P(LoadSummary, ShowsTheMedianRoundInTableAndPlot) {
  const LoadCase& c = GetParam();
  loadgen::RunResults results;
  results.load = loadgen::CsvTable(kLoadHeader + c.rows);
  std::string summary = loadgen::summary_markdown(results);
  EXPECT_NE(summary.find(c.throughput_row), std::string::npos) << summary;
  EXPECT_NE(summary.find(c.p99_row), std::string::npos) << summary;
  EXPECT_EQ(loadgen::throughput_plot_data(results.load, "cycle"), c.plot);
}

INSTANTIATE_TEST_SUITE_P(
    Rounds, LoadSummary,
    testing::Values(
        // Ratios 0.90, 1.00, 0.80 (p99 1.30, 1.00, 1.20): the middle one.
        LoadCase{"Odd",
                 load_row(1, "baseline", 1000, 100) + load_row(1, "server", 900, 130) +
                     load_row(2, "baseline", 1000, 100) + load_row(2, "server", 1000, 100) +
                     load_row(3, "baseline", 1000, 100) + load_row(3, "server", 800, 120),
                 "| Server throughput, cycle, 4 connections (requests/s) | 900 | 1000 | 0.90 | "
                 "≥ 0.95 | **missed** |",
                 "| Server p99 latency, cycle, 4 connections (µs) | 120 | 100 | 1.20 | ≤ 1.10 | "
                 "**missed** |",
                 "4 900.0 1000.0\n"},
        // Ratios 0.80, 0.90, 1.00, 1.10: of the two middle rounds, the one
        // less favourable to the server, for throughput the lower, for
        // latency the higher.
        LoadCase{"Even",
                 load_row(1, "baseline", 1000, 100) + load_row(1, "server", 1100, 110) +
                     load_row(2, "baseline", 1000, 100) + load_row(2, "server", 900, 90) +
                     load_row(3, "baseline", 1000, 100) + load_row(3, "server", 800, 80) +
                     load_row(4, "baseline", 1000, 100) + load_row(4, "server", 1000, 100),
                 "| Server throughput, cycle, 4 connections (requests/s) | 900 | 1000 | 0.90 | ",
                 "| Server p99 latency, cycle, 4 connections (µs) | 100 | 100 | 1.00 | ≤ 1.10 | "
                 "met |",
                 "4 900.0 1000.0\n"},
        // A round without its baseline does not count: of the other two,
        // ratios 1.00 and 0.96, the lower.
        LoadCase{"BaselineMissingInOneRound",
                 load_row(1, "baseline", 1000, 100) + load_row(1, "server", 1000, 100) +
                     load_row(2, "server", 500, 300) + load_row(3, "baseline", 1000, 100) +
                     load_row(3, "server", 960, 100),
                 "| Server throughput, cycle, 4 connections (requests/s) | 960 | 1000 | 0.96 | "
                 "≥ 0.95 | met |",
                 "| Server p99 latency, cycle, 4 connections (µs) | 100 | 100 | 1.00 | ≤ 1.10 | "
                 "met |",
                 "4 960.0 1000.0\n"},
        LoadCase{"BaselineMissingEverywhere",
                 load_row(1, "server", 1000, 100) + load_row(2, "server", 900, 100),
                 "| Server throughput, cycle, 4 connections (requests/s) | – | – | – | ≥ 0.95 | "
                 "not measured |",
                 "| Server p99 latency, cycle, 4 connections (µs) | – | – | – | ≤ 1.10 | not "
                 "measured |",
                 ""}),
    [](const testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

// One cluster-phase row: the "all" row of one side in one round.
std::string cluster_row(int round, const char* side, double rps, int errors = 0,
                        const char* mix = "insterm", double seconds = 3) {
  // Every row has 16 connections and the target server; the side is what tells the set-ups apart.
  // The optional values come in the order errors, mix, seconds, so a case that sets the seconds
  // has to spell out the other two. The fields follow the header in the ClusterRows test below.
  return std::to_string(round) + "," + side + "," + mix + ",server,16,all,100," +
         std::to_string(errors) + "," + std::to_string(seconds) + "," + std::to_string(rps) +
         ",1000,2000,1000,5000\n";
}

// The two gen1 rows of ontcomm at 1000 terms differ only in their p50, so getting 7500 and not
// 9999 shows that the first match wins. The quoted "gen,1" must be read as one field, or the
// columns after it would shift by one.
TEST(Csv, FindTakesTheFirstRowHoldingEveryValue) {
  const loadgen::CsvTable table(
      "case,program,table_terms,p50_us\n"
      "gen1,c,1000,6000\n"
      "gen1,ontcomm,1000,7500\n"
      "gen1,ontcomm,1000,9999\n"
      "\"gen,1\",ontcomm,100,42\n");
  const struct {
    // Pairs of column and wanted value, all of which must hold in one row. Values are compared
    // whole: 100 does not match the 1000 of the gen1 rows. An empty list is met by the first row,
    // hence 6000.
    loadgen::CsvTable::Match match;
    // Empty when no row matches, and also when a named column does not exist.
    const char* found;
  } cases[] = {
      {{{"case", "gen1"}, {"program", "ontcomm"}, {"table_terms", "1000"}}, "7500"},
      {{{"program", "c"}}, "6000"},
      {{{"case", "gen,1"}}, "42"},
      {{{"case", "gen1"}, {"program", "ontcomm"}, {"table_terms", "100"}}, ""},
      {{{"no_such_column", "gen1"}}, ""},
      {{}, "6000"},
  };
  for (const auto& c : cases) EXPECT_EQ(table.find(c.match, "p50_us"), c.found) << c.found;
}

// Pairs each side of the cluster phase with the single database of the same round and mix, then
// checks the row's label, values, ratio, target and verdict. It also covers the totals that are
// summed over rows: wrong replies and seconds of load through HAProxy.
TEST(ClusterRows, ShowTheMedianRoundOfClusterAgainstOneDatabase) {
  // Must keep the order in which cluster_row writes its fields; unlike the load header it has a
  // side column after the round.
  const char* header =
      "round,side,mix,target,connections,command,requests,errors,seconds,throughput_rps,p50_us,"
      "p99_us,mean_us,max_us\n";
  // The label up to the first value, for the side named cluster and the mix insterm. Cases for
  // another side or mix write out their own label.
  const char* what =
      "| Cluster throughput, insterm, 16 connections: HAProxy's socket and three Galera nodes vs "
      "one database (requests/s) | ";
  struct Case {
    const char* name;
    std::string rows;
    std::string expected;  // "" when no row may appear
  };
  // Only the cluster side has a target for its ratio, 0.50 for insterm and 0.80 for general; tcp,
  // pinned and direct show a dash and an empty verdict. Reaching a bound is enough: 0.50 is met
  // and 0.49 missed, and 300 + 300 = 600 seconds is met. In "LoadThroughHaproxy" the sum is 200 +
  // 100 + 299 = 599, over both mixes, without the 100 seconds each of single and direct. In "Odd"
  // round 3 lists the cluster first, so the order of sides within a round must not matter.
  const Case cases[] = {
      // Ratios 0.50, 0.40, 0.60: the middle one.
      {"Odd",
       cluster_row(1, "single", 1000) + cluster_row(1, "cluster", 500) +
           cluster_row(2, "single", 1000) + cluster_row(2, "cluster", 400) +
           cluster_row(3, "cluster", 600) + cluster_row(3, "single", 1000),
       std::string(what) + "500 | 1000 | 0.50 | ≥ 0.50 | met |"},
      // Ratios 0.40 and 0.60: the lower, less favourable to the cluster.
      {"Even",
       cluster_row(1, "single", 1000) + cluster_row(1, "cluster", 400) +
           cluster_row(2, "single", 1000) + cluster_row(2, "cluster", 600),
       std::string(what) + "400 | 1000 | 0.40 |"},
      {"SingleMissing", cluster_row(1, "cluster", 400), std::string(what) + "– | – | – |"},
      {"InstermBelowTarget", cluster_row(1, "single", 1000) + cluster_row(1, "cluster", 490),
       std::string(what) + "490 | 1000 | 0.49 | ≥ 0.50 | **missed** |"},
      {"GeneralTarget",
       cluster_row(1, "single", 1000, 0, "general") + cluster_row(1, "cluster", 790, 0, "general"),
       "| Cluster throughput, general, 16 connections: HAProxy's socket and three Galera nodes vs "
       "one database (requests/s) | 790 | 1000 | 0.79 | ≥ 0.80 | **missed** |"},
      {"Tcp", cluster_row(1, "single", 1000) + cluster_row(1, "tcp", 600),
       "| Cluster throughput, insterm, 16 connections: HAProxy's TCP port and three Galera nodes "
       "vs one database (requests/s) | 600 | 1000 | 0.60 | – |  |"},
      {"Pinned", cluster_row(1, "single", 1000) + cluster_row(1, "pinned", 700),
       "| Cluster throughput, insterm, 16 connections: HAProxy alone on cores 13,14 and three "
       "Galera nodes vs one database (requests/s) | 700 | 1000 | 0.70 | – |  |"},
      {"Direct", cluster_row(1, "single", 1000) + cluster_row(1, "direct", 800),
       "| Cluster throughput, insterm, 16 connections: straight to the writer of three Galera "
       "nodes vs one database (requests/s) | 800 | 1000 | 0.80 | – |  |"},
      {"WrongReplies", cluster_row(1, "single", 1000) + cluster_row(1, "cluster", 500, 3),
       "| Wrong replies (cluster phase) | 3 |  |  | 0 | **missed** |"},
      {"NoWrongReplies", cluster_row(1, "single", 1000) + cluster_row(1, "direct", 500),
       "| Wrong replies (cluster phase) | 0 |  |  | 0 | met |"},
      // The three sides through HAProxy count, the single database and the
      // direct side do not.
      {"LoadThroughHaproxy",
       cluster_row(1, "single", 1000, 0, "insterm", 100) +
           cluster_row(1, "cluster", 500, 0, "insterm", 200) +
           cluster_row(1, "tcp", 500, 0, "insterm", 100) +
           cluster_row(1, "pinned", 500, 0, "general", 299) +
           cluster_row(1, "direct", 500, 0, "general", 100),
       "| Load through HAProxy, 16 connections, insterm and general (s) | 599 |  |  | ≥ 600 | "
       "**missed** |"},
      {"FullLoadThroughHaproxy",
       cluster_row(1, "cluster", 500, 0, "insterm", 300) +
           cluster_row(1, "pinned", 500, 0, "general", 300),
       "| Load through HAProxy, 16 connections, insterm and general (s) | 600 |  |  | ≥ 600 | "
       "met |"},
      {"NoPhase", "", ""},
  };
  for (const Case& c : cases) {
    loadgen::RunResults results;
    // "NoPhase" keeps the table as RunResults makes it, which stands for a run without this phase,
    // rather than a table with a header and no rows.
    if (!c.rows.empty()) results.cluster = loadgen::CsvTable(header + c.rows);
    // The quoted cell "13,14" supplies the cores named in the label of the "Pinned" case. It is
    // set for every case, "NoPhase" included, so the list of cores alone must not bring up a
    // cluster row.
    results.cluster_cores = loadgen::CsvTable("haproxy_cores,other_cores\n\"13,14\",\"0-12\"\n");
    std::string summary = loadgen::summary_markdown(results);
    if (c.expected.empty()) {
      EXPECT_EQ(summary.find("Cluster"), std::string::npos) << c.name << "\n" << summary;
    } else {
      EXPECT_NE(summary.find(c.expected), std::string::npos) << c.name << "\n" << summary;
    }
  }
}

// The count comes from transitions_to_down and not from failed_checks: node1 and node3 went down
// once each, which gives 2, although their failed checks are 3 and 2. The state column does not
// hide them, as both are UP again in the rows. With zero transitions the verdict cell stays empty.
TEST(ClusterRows, CountHealthyNodesMarkedDown) {
  const char* header = "node,state,failed_checks,transitions_to_down\n";
  const char* what = "| Healthy nodes marked down by HAProxy (cluster phase) | ";
  const std::pair<std::string, std::string> cases[] = {
      {"node1,UP,3,1\nnode2,UP,0,0\nnode3,UP,2,1\n",
       std::string(what) + "2 |  |  | 0 | **missed** |"},
      {"node1,UP,0,0\nnode2,UP,0,0\nnode3,UP,0,0\n", std::string(what) + "0 |  |  | 0 |  |"},
  };
  for (const auto& [rows, expected] : cases) {
    loadgen::RunResults results;
    results.cluster_checks = loadgen::CsvTable(header + rows);
    std::string summary = loadgen::summary_markdown(results);
    EXPECT_NE(summary.find(expected), std::string::npos) << rows << "\n" << summary;
  }
  // Results without the checks table must show no such row at all, rather than a zero that nobody
  // measured.
  EXPECT_EQ(loadgen::summary_markdown(loadgen::RunResults()).find(what), std::string::npos);
}

// Each phase's rows from its own files: the rows the summary must hold.
struct OtherRowsCase {
  const char* name;
  // Each pair names a table of RunResults by a pointer to member, with the CSV text to load into
  // it. One case can so fill several tables, and a new phase needs no change to the test body.
  std::vector<std::pair<loadgen::CsvTable loadgen::RunResults::*, std::string>> files;
  // Substrings that must all appear in the one summary made from the files. Times go in as
  // microseconds and come out in the unit of the label: 21000 is 21.0 ms and 7200000 is 7.20 s.
  // Memory goes in as KiB and comes out as MiB: 133120 / 1024 = 130.0.
  std::vector<const char*> rows;
};

// An overload for the second case type, needed for the same reason as the one for LoadCase.
void PrintTo(const OtherRowsCase& c, std::ostream* out) { *out << c.name; }

class OtherRows : public testing::TestWithParam<OtherRowsCase> {};

// Some cases sit on a rounding edge. The matcher's 22.08 / 20.00 is 1.104, shown as 1.10 and met
// against a bound of 1.10, so the verdict has to agree with the printed ratio. In "Query" 9.00 /
// 8.00 is 1.125 and must print as 1.13, the half rounded up. In "Web" 1.9 / 1.8 prints as 1.06.
TEST_P(OtherRows, ShowTheirMeasuresAgainstTheirTargets) {
  loadgen::RunResults results;
  // Tables the case does not name stay as RunResults makes them, so each case also shows that a
  // phase can be summed up without the others.
  for (const auto& [table, csv] : GetParam().files) results.*table = loadgen::CsvTable(csv);
  std::string summary = loadgen::summary_markdown(results);
  for (const char* row : GetParam().rows)
    EXPECT_NE(summary.find(row), std::string::npos) << row << "\n" << summary;
}

using loadgen::RunResults;

// The burst's slowest replies are 20, 30, 50 and 1020 ms; of the middle two the higher counts, so
// 50.0 is shown and the outlier does not. Import compares rows per second, so its ratio is the
// times turned round: 2.80 / 7.00 = 0.40. An empty memory cell, as for the endless csv, reads as
// not measured. In "Web" the 2 wrong replies are the non2xx of the paths row, and the siege's 1 is
// its closed_late with no failed probes added.
INSTANTIATE_TEST_SUITE_P(
    Phases, OtherRows,
    testing::Values(
        // The matcher takes the median repetition, the tool the C program.
        OtherRowsCase{
            "MatcherToolBurst",
            {{&RunResults::matcher,
              "name,iterations,real_time,cpu_time,time_unit\n"
              "\"BM_Regex_1MB_All/1\",10,1,9000000,ns\n"
              "\"BM_Regex_1MB_All/1_mean\",5,1,30000000,ns\n"
              "\"BM_Regex_1MB_All/1_median\",5,1,22080000,ns\n"
              "\"BM_Pcre2_1MB_All/1_median\",5,1,20000000,ns\n"},
             {&RunResults::tool,
              "case,program,table_terms,runs,errors,p50_us,p99_us,mean_us,max_us\n"
              "gen1,ontcomm,1000,10,0,7500,1,1,1\n"
              "gen1,c,1000,10,0,6000,1,1,1\n"
              "gen1,ontcomm,100000,10,0,90000,1,1,1\n"},
             {&RunResults::burst,
              "round,clients,errors,p50_us,p99_us,max_us\n"
              "1,200,0,1,1,30000\n2,200,0,1,1,1020000\n3,200,0,1,1,50000\n4,200,0,1,1,20000\n"}},
            {"| Regex on 1 MB, all matches (MATCH_ALL), JIT (ms) | 22.08 | 20.00 | 1.10 | ≤ 1.10 | "
             "met |",
             "| ontcomm gen1 vs a C program, same statements, p50 (ms) | 7.50 | 6.00 | 1.25 | – |  "
             "|",
             "| Burst of 200 simultaneous connects, slowest reply (ms) | 50.0 | – | – | ≤ 100 | "
             "met "
             "|"}},
        // The largest size against the smallest, whatever sizes lie between;
        // at the largest, a traversal against the client running its
        // statement.
        OtherRowsCase{
            "Query",
            {{&RunResults::query,
              "case,program,table_terms,runs,errors,p50_us,p99_us,mean_us,max_us\n"
              "ancestors,ontologie-server,1000,10,0,40000,1,1,1\n"
              "ancestors,ontologie-server,100000,10,0,90000,1,1,1\n"
              "ancestors,ontologie-server,1000000,10,0,50000,1,1,1\n"
              "ancestors,ontologie-tool,1000,10,0,40000,1,1,1\n"
              "ancestors,ontologie-tool,1000000,10,0,64000,1,1,1\n"
              "ancestors,mariadb-tool,1000000,10,0,50000,1,1,1\n"
              "paths,ontologie-server,1000,10,0,40000,1,1,1\n"
              "paths,ontologie-server,1000000,10,0,44000,1,1,1\n"
              "paths,mariadb-server,1000000,10,0,40000,1,1,1\n"
              "gen1,ontcomm-indexed,1000,10,0,8000,1,1,1\n"
              "gen1,ontcomm-indexed,1000000,10,0,9000,1,1,1\n"}},
            {"| ontologie ancestors, server layout, p50 at 1000000 terms vs 1000 (ms) | 50.00 | "
             "40.00 | 1.25 | ≤ 1.20 | **missed** |",
             "| ontologie ancestors, tool layout after index, p50 at 1000000 terms vs 1000 (ms) | "
             "64.00 | 40.00 | 1.60 | ≤ 1.20 | **missed** |",
             "| ontologie ancestors, tool layout after index vs mariadb --batch of its recursive "
             "statement, 1000000 terms, p50 (ms) | 64.00 | 50.00 | 1.28 | ≤ 1.20 | **missed** |",
             "| ontologie paths, server layout, p50 at 1000000 terms vs 1000 (ms) | 44.00 | 40.00 "
             "| 1.10 | ≤ 1.20 | met |",
             "| ontologie paths, server layout vs mariadb --batch of its recursive statement, "
             "1000000 terms, p50 (ms) | 44.00 | 40.00 | 1.10 | ≤ 1.20 | met |",
             "| ontcomm gen1 after ontologie index, p50 at 1000000 terms vs 1000 (ms) | 9.00 | "
             "8.00 "
             "| 1.13 | ≤ 1.50 | met |"}},
        // Export against the client printing the same rows, import as rows
        // per second against LOAD DATA's, check and stats against their
        // time, and each command's memory against its bound.
        OtherRowsCase{
            "Exchange",
            {{&RunResults::exchange,
              "case,program,layout,table_terms,runs,errors,p50_us,p99_us,mean_us,max_us\n"
              "import,ontologie,tool,1000000,3,0,7000000,1,1,1\n"
              "import,load-data,tool,1000000,3,0,2800000,1,1,1\n"
              "export,ontologie,tool,1000000,3,0,7200000,1,1,1\n"
              "export,mariadb,tool,1000000,3,0,6000000,1,1,1\n"
              "import,ontologie,server,1000000,3,0,15000000,1,1,1\n"
              "check,ontologie,tool,1000000,3,0,2500000,1,1,1\n"
              "stats,ontologie,tool,1000000,3,0,1500000,1,1,1\n"},
             {&RunResults::exchange_memory,
              "case,layout,table_terms,peak_rss_kb\nexport,tool,1000000,9216\nimport,tool,1000000,"
              "133120\nstats,tool,1000000,65536\nrefused,json,endless,7500\nrefused,csv,endless,"
              "\n"}},
            {"| ontologie export (Turtle) vs mariadb --quick --batch, same rows, tool layout, "
             "1000000 terms, p50 (s) | 7.20 | 6.00 | 1.20 | ≤ 1.50 | met |",
             "| ontologie import of that file vs LOAD DATA LOCAL INFILE, tool layout, 1000000 "
             "terms, p50 (s); ratio of rows/s | 7.00 | 2.80 | 0.40 | ≥ 0.90 | **missed** |",
             "| ontologie import of that file vs LOAD DATA LOCAL INFILE, server layout, 1000000 "
             "terms, p50 (s); ratio of rows/s | – | – | – | ≥ 0.90 | not measured |",
             "| ontologie check, tool layout, 1000000 terms, p50 (s) | 2.50 |  |  | ≤ 2 | "
             "**missed** "
             "|",
             "| ontologie stats, tool layout, 1000000 terms, p50 (s) | 1.50 |  |  | ≤ 2 | met |",
             "| ontologie import peak memory, tool layout, 1000000 terms (MiB) | 130.0 |  |  | ≤ "
             "128 | **missed** |",
             "| ontologie stats peak memory, tool layout, 1000000 terms (MiB) | 64.0 |  |  | ≤ 128 "
             "| met |",
             "| ontologie export peak memory, tool layout, 1000000 terms (MiB) | 9.0 |  |  | ≤ 64 "
             "| "
             "met |",
             "| ontologie import of an endless input (/dev/zero as json), refused, peak memory "
             "(MiB) | 7.3 |  |  | ≤ 64 | met |",
             "| ontologie import of an endless input (/dev/zero as csv), refused, peak memory "
             "(MiB) | – |  |  | ≤ 64 | not measured |"}},
        // Each case's p99 against its own target, the term API against its
        // statement's floor at the same level, the last level's memory, and
        // any reply that was not 2xx.
        OtherRowsCase{
            "Web",
            {{&RunResults::web,
              "side,case,connections,requests,non2xx,errors,seconds,throughput_rps,p50_us,p99_us\n"
              "floor,term_api,1,3000,0,0,3,1000,900,1500\n"
              "service,term_api,1,2700,0,0,3,900,1000,1800\n"
              "service,term_page,1,300,0,0,3,100,9000,21000\n"
              "service,paths,1,300,2,0,3,100,9000,49000\n"
              "floor,term_api,64,30000,0,0,3,10000,900,1500\n"
              "service,term_api,64,21000,0,0,3,7000,1000,12500\n"
              "service_edit,term_api,1,2700,0,0,3,900,1000,1900\n"
              "service_edit,term_api,64,21000,0,0,3,7000,1000,15000\n"
              "edit,add_term,16,3000,0,0,3,1000,4000,9000\n"
              "edit,relate,16,3000,0,0,3,1000,9000,21000\n"},
             {&RunResults::web_memory, "connections,table_terms,peak_rss_kb\n64,1000000,61440\n"},
             {&RunResults::web_siege,
              "side,idle,dripping,probes,failures,seconds,p50_us,p99_us,max_us,opened,"
              "closed_in_time,closed_late,longest_open_ms\n"
              "siege,5000,1000,120,0,60,2500,12400,12400,70000,64000,1,5100\n"}},
            {"| Web p99 latency, term API, 1 connection (ms) | 1.8 | – | – | ≤ 10 | met |",
             "| Web p99 latency, term API, 64 connections (ms) | 12.5 | – | – | ≤ 10 | **missed** "
             "|",
             "| Web p99 latency, term page, 1 connection (ms) | 21.0 | – | – | ≤ 20 | **missed** |",
             "| Web p99 latency, paths of chain1000, 1 connection (ms) | 49.0 | – | – | ≤ 50 | met "
             "|",
             "| Web p99 latency, prefix search, 1 connection (ms) | – | – | – | ≤ 10 | not "
             "measured |",
             "| Web term API throughput over its statement's, 1 connection (requests/s) | 900 | "
             "1000 | 0.90 | ≥ 0.80 | met |",
             "| Web term API throughput over its statement's, 64 connections (requests/s) | 7000 | "
             "10000 | 0.70 | ≥ 0.80 | **missed** |",
             "| Web p99 latency with --edit, term API, 1 connection (ms) | 1.9 | 1.8 | 1.06 | ≤ "
             "1.10 | met |",
             "| Web p99 latency with --edit, term API, 64 connections (ms) | 15.0 | 12.5 | 1.20 | "
             "≤ 1.10 | **missed** |",
             "| Web edit p99 latency, add a term, 16 connections (ms) | 9.0 | – | – | ≤ 20 | met |",
             "| Web edit p99 latency, relate two terms (checked for a cycle), 16 connections (ms) "
             "| "
             "21.0 | – | – | ≤ 20 | **missed** |",
             "| edit: relate | 16 | 9.00 | 21.00 | 1000 |",
             "| Web service peak resident memory, 1000000 terms, 64 connections (MiB) | 60.0 | – | "
             "– | ≤ 64 | met |",
             "| Wrong replies and broken connections (web phase) | 2 |  |  | 0 | **missed** |",
             "| Web probe p99 latency, one request every 0.5 s beside 5000 idle and 1000 dripping "
             "connections (ms) | 12.4 | – | – | ≤ 50 | met |",
             "| Attacking connections closed after their limit, and failed probes, beside 5000 "
             "idle and 1000 dripping connections | 1 |  |  | 0 | **missed** |",
             "| term_api (its statement alone) | 64 | 0.90 | 1.50 | 10000 |"}}),
    [](const testing::TestParamInfo<OtherRowsCase>& info) { return std::string(info.param.name); });

// The client's runs stand beside the traversals, never as rows of their
// own, and only where they were measured.
TEST(QueryRows, TheClientOnlyBesideTheTraversalItRan) {
  // Gives the client a run for paths and none for ancestors, so that one summary shows both the
  // comparison and its absence.
  loadgen::RunResults results;
  results.query = loadgen::CsvTable(
      "case,program,table_terms,runs,errors,p50_us,p99_us,mean_us,max_us\n"
      "ancestors,ontologie-server,1000,10,0,40000,1,1,1\n"
      "ancestors,ontologie-server,1000000,10,0,50000,1,1,1\n"
      "paths,ontologie-server,1000,10,0,40000,1,1,1\n"
      "paths,ontologie-server,1000000,10,0,44000,1,1,1\n"
      "paths,mariadb-server,1000000,10,0,40000,1,1,1\n");
  std::string summary = loadgen::summary_markdown(results);
  // Looks for the start of the program names, such as mariadb-server, which must not appear as a
  // row. The wanted comparison does not trip it, because its label writes "mariadb --batch" with a
  // space.
  EXPECT_EQ(summary.find("mariadb-"), std::string::npos) << summary;
  EXPECT_EQ(summary.find("ancestors, server layout vs mariadb"), std::string::npos) << summary;
  EXPECT_NE(summary.find("paths, server layout vs mariadb"), std::string::npos) << summary;
}

// The server's counts cover the whole load and are divided by its requests: 420 ms / 1400 = 300 µs
// of processor time and 70000 / 1400 = 50.0 system calls. The other two programs are compared as
// whole runs, 6.00 / 4.00 = 1.50.
TEST(Profile, DividesEachSidesCountsByItsRequests) {
  loadgen::RunResults results;
  // perf stat -x, output: a comment, an event it could not count, and the
  // task clock in milliseconds.
  results.profile["server"] = loadgen::parse_perf_stat(
      "# started on Fri\n\n420.00,msec,task-clock,420000000,100.00,0.2,CPUs utilized\n"
      "<not counted>,,cycles,0,0.00,,\n70000,,raw_syscalls:sys_enter,420000000,100.00,,\n");
  // These two have a task clock and no count of system calls, so the last cells of their row are
  // dashes.
  results.profile["ontcomm"] = loadgen::parse_perf_stat("6.00,msec,task-clock,6,100.00,,\n");
  results.profile["sqlrun"] = loadgen::parse_perf_stat("4.00,msec,task-clock,4,100.00,,\n");
  // The divisor is the "all" row with 1400 requests. The insterm row is there to be passed over:
  // dividing by its 400, or by the sum of 1800, would give other figures.
  results.profile_load = loadgen::CsvTable(
      "side,mix,target,connections,command,requests\nserver,cycle,server,1,all,1400\n"
      "server,cycle,server,1,insterm,400\n");
  // An event perf could not count must leave no entry. A stored zero would look like a
  // measurement.
  EXPECT_EQ(results.profile["server"].count("cycles"), 0u);
  std::string text = loadgen::profile_markdown(results);
  for (const char* row : {"| server: every process of the server | 300 | 50.0 |",
                          "| gen p5, the whole run | 6.00 | 4.00 | 1.50 | – | – |"})
    EXPECT_NE(text.find(row), std::string::npos) << row << "\n" << text;
}

// Checks that the text around the markers and the markers themselves survive, that two old lines
// give way to one new one, and that a text without a proper pair of markers is refused.
TEST(ReadmeBlock, ReplacesOnlyBetweenTheMarkers) {
  struct Case {
    const char* readme;
    // What replace_block must return: false when the end marker is missing, and also when it
    // stands before the begin marker.
    bool replaced;
    const char* expected;
  };
  const Case cases[] = {
      {"top\n<!-- summary:begin -->\nold\nold\n<!-- summary:end -->\nend\n", true,
       "top\n<!-- summary:begin -->\nnew\n<!-- summary:end -->\nend\n"},
      {"top\n<!-- summary:begin -->\nold\n", false, ""},
      {"<!-- summary:end -->\n<!-- summary:begin -->\n", false, ""},
  };
  for (const Case& c : cases) {
    std::string updated;
    // The new text brings its own line feed, which puts the end marker on a line of its own in the
    // expected result.
    EXPECT_EQ(loadgen::replace_block(c.readme, "new\n", &updated), c.replaced) << c.readme;
    // After a refusal only the return value counts; what updated holds then is left open, so those
    // cases have an empty expected text.
    if (c.replaced) {
      EXPECT_EQ(updated, c.expected);
    }
  }
}

}  // namespace
