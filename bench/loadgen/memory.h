// Resident size of the server's listening process and of its children
// while a number of connections are open.
#ifndef ONTOLOGIE_BENCH_LOADGEN_MEMORY_H_
#define ONTOLOGIE_BENCH_LOADGEN_MEMORY_H_

#include <sys/types.h>

#include <vector>

namespace loadgen {

struct ProcessMemory {
  long rss_kb = 0;  // resident set
  long pss_kb = 0;  // resident set with shared pages split among their users
};

// From /proc; zeros for a process that is gone.
ProcessMemory memory_of(pid_t pid);

// Live (not yet reaped or zombie) children of a process.
std::vector<pid_t> live_children_of(pid_t parent);

}  // namespace loadgen

#endif  // ONTOLOGIE_BENCH_LOADGEN_MEMORY_H_
