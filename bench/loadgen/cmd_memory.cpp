/*
 * Measures the memory of a listening server and its child processes while a chosen number of
 * connections is held open. Each connection first makes one exchange whose reply is checked, then
 * the listener and its live children are read by process id. Two CSV rows come out, one for the
 * listener and one with the medians over the children.
 */
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "bench/loadgen/kb_socket.h"
#include "bench/loadgen/memory.h"
#include "bench/loadgen/subcommands.h"

namespace loadgen {

namespace {

// Takes a copy because nth_element reorders it. With an even count the upper middle value is
// returned, not a mean: 10, 20, 30, 40 gives index 2, so 30.
long median(std::vector<long> values) {
  if (values.empty()) return 0;
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

}  // namespace

// Opens the connections, has each child run one command so that it has
// touched the database, and reads the sizes while all are still open.
int memory_command(const Options& options) {
  int connections = static_cast<int>(options.number("connections", 1));
  int port = static_cast<int>(options.number("port", 42000));
  pid_t server = static_cast<pid_t>(options.number("pid", 0));
  std::string request = "general " + options.text("term", "p1") + "\n";
  std::string expected = options.text("name", "p0") + "\n";
  // The default pid of 0 fails this check, which is what makes --pid mandatory.
  if (connections < 1 || connections > 1024 || server <= 0)
    throw std::invalid_argument("--connections must be 1 to 1024 and --pid given");
  // Owns the sockets until the function returns, so they outlast the measuring below.
  std::vector<std::unique_ptr<KbSocket>> open;
  int errors = 0;
  for (int i = 0; i < connections; ++i) {
    open.push_back(std::make_unique<KbSocket>(port, 10));
    std::string reply, failure;
    if (!open.back()->exchange(request, &reply, &failure) || reply != expected) ++errors;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ProcessMemory listener = memory_of(server);
  std::vector<long> rss, pss;
  // The child row counts the processes found here, which need not equal the connections asked for.
  for (pid_t child : live_children_of(server)) {
    ProcessMemory memory = memory_of(child);
    rss.push_back(memory.rss_kb);
    pss.push_back(memory.pss_kb);
  }
  if (options.has("header")) std::printf("connections,process,count,errors,rss_kb,pss_kb\n");
  std::printf("%d,listener,1,%d,%ld,%ld\n", connections, errors, listener.rss_kb, listener.pss_kb);
  std::printf("%d,child,%zu,%d,%ld,%ld\n", connections, rss.size(), errors, median(rss),
              median(pss));
  if (errors != 0) std::cerr << "loadgen memory: " << errors << " wrong replies\n";
  return options.has("strict") && errors != 0 ? 2 : 0;
}

}  // namespace loadgen
