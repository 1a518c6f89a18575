// loadgen: the load generator and measuring helpers of the benchmarks.
//
//   loadgen load       --target server|baseline ...  lock-step request mixes
//   loadgen burst      --port P --clients N          simultaneous connects
//   loadgen preload    --layout server|tool ...      fill the tables
//   loadgen exec       --label NAME ... -- PROGRAM   wall time of program runs
//   loadgen memory     --port P --pid PID ...        resident sizes of the server
//   loadgen web-floor  --connections N --terms T    the web service's term
//                                                    statement, kept connections
//   loadgen web-siege  --port P --idle N --drip M    idle and dripping connections
//                                                    against it, and a probe
//   loadgen session-mode                             the statement that starts
//                                                    every database session
//   loadgen layout     --layout server|tool          its tables' and columns' names
//   loadgen statements --case insterm|gen --term T   what the tool sends
//   loadgen statements --case export --layout L      what ontologie's export reads
//   loadgen explain    --layout server|tool --term T query plans of the lookups
//   loadgen summary    --dir RESULTS                 the Markdown summary
//   loadgen plot-data  --dir RESULTS [--out DIR]     the plots' data files
//   loadgen readme     --dir RESULTS --readme FILE   the README's generated part
//
// Measuring commands print CSV rows on standard output (with --header, a
// header first) and problems on standard error. Every address used is
// 127.0.0.1.
#include <mysql.h>
#include <sys/prctl.h>

#include <cstdio>
#include <exception>
#include <iostream>
#include <string>

#include "bench/loadgen/command_line.h"

int main(int argc, char** argv) {
  const loadgen::ParsedCommandLine parsed = loadgen::parse_command_line(argc, argv);
  if (parsed.command == nullptr) return parsed.status;
  // The server sets the same timer slack, which shortens the client
  // library's sleep in every connect; the baseline must wait no longer
  // there than the server does. Threads made later inherit it.
  prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
  if (mysql_library_init(0, nullptr, nullptr) != 0) {
    std::cerr << "loadgen: the database client library did not start\n";
    return 1;
  }
  int status = 1;
  try {
    status = parsed.command->run(parsed.options);
  } catch (const std::exception& failure) {
    std::cerr << "loadgen " << parsed.command->word << ": " << failure.what() << "\n";
    status = 1;
  }
  std::fflush(stdout);
  mysql_library_end();
  return status;
}
