// loadgen: the load generator and measuring helpers of the benchmarks.
//
//   loadgen load    --target server|baseline ...   lock-step request mixes
//   loadgen preload --layout server|tool ...       fill the tables
//   loadgen exec    --label NAME ... -- PROGRAM    wall time of program runs
//   loadgen memory  --port P --pid PID ...         resident sizes of the server
//   loadgen session-mode                           the statement that starts
//                                                  every database session
//
// Each prints CSV rows on standard output (with --header, a header first)
// and problems on standard error. Every address used is 127.0.0.1.
#include <mysql.h>

#include <cstdio>
#include <exception>
#include <iostream>
#include <string>

#include "bench/loadgen/options.h"
#include "bench/loadgen/subcommands.h"
#include "settings/db_settings.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: loadgen load|preload|exec|memory|session-mode [--option value]...\n";
    return 1;
  }
  std::string what = argv[1];
  if (what == "session-mode") {
    std::printf("%s\n", settings::kSessionModeStatement);
    return 0;
  }
  if (mysql_library_init(0, nullptr, nullptr) != 0) {
    std::cerr << "loadgen: the database client library did not start\n";
    return 1;
  }
  int status = 1;
  try {
    loadgen::Options options(argc, argv, 2);
    if (what == "load")
      status = loadgen::load_command(options);
    else if (what == "preload")
      status = loadgen::preload_command(options);
    else if (what == "exec")
      status = loadgen::exec_command(options);
    else if (what == "memory")
      status = loadgen::memory_command(options);
    else
      std::cerr << "loadgen: unknown command " << what << "\n";
  } catch (const std::exception& failure) {
    std::cerr << "loadgen " << what << ": " << failure.what() << "\n";
    status = 1;
  }
  std::fflush(stdout);
  mysql_library_end();
  return status;
}
