// Helpers for the fault, load and hostile-input tests: whole exchanges on
// raw connections, descriptor counts, and what a server log must not hold.
#ifndef ONTOLOGIE_TESTS_RELIABILITY_NET_SUPPORT_H_
#define ONTOLOGIE_TESTS_RELIABILITY_NET_SUPPORT_H_

#include <sys/resource.h>
#include <sys/types.h>

#include <cstddef>
#include <string>

namespace reliability {

// Connects to 127.0.0.1:port, sends the bytes while reading (so that a long
// input cannot block on replies nobody reads), closes the sending side and
// returns everything received until the server closes or timeout_ms ends.
std::string send_and_collect(int port, const std::string& bytes, int timeout_ms = 60000);

// The number of LF bytes in text: the number of reply lines.
std::size_t count_lines(const std::string& text);

// How many requests the server makes of a stream: pieces of at most 511
// bytes, each ending at an LF or the size limit, the last at the end.
std::size_t request_pieces(const std::string& stream);

// Open descriptors of a process, from /proc; -1 when it cannot be read.
int open_descriptors(pid_t pid);
// The same once it has stayed the same for three readings 50 ms apart (or
// the last reading after timeout_ms): a listener holds an accepted
// connection until it next runs after the fork, which on a busy machine
// may come after the child has already ended.
int settled_descriptors(pid_t pid, int timeout_ms);

// Raises this process's soft limit of open descriptors to `wanted`, or to
// the hard limit when that is lower; returns the new soft limit.
rlim_t raise_descriptor_limit(rlim_t wanted);

// The lines of a log that report a sanitizer finding or a crash; empty
// when there are none. Children of a sanitized server report there.
std::string crash_reports(const std::string& log);

}  // namespace reliability

#endif  // ONTOLOGIE_TESTS_RELIABILITY_NET_SUPPORT_H_
