// A running knowledge-base server for tests, and line connections to it.
//
// ServerProcess starts build/bin/server on 127.0.0.1 and a port of its own
// (ONTOLOGIE_KB_ADDRESS and ONTOLOGIE_KB_PORT are set for it), collects
// everything it writes to standard error, and stops it together with its
// children when destroyed. LineConnection talks the line protocol to it.
#ifndef ONTOLOGIE_TESTS_SUPPORT_SERVER_PROCESS_H_
#define ONTOLOGIE_TESTS_SUPPORT_SERVER_PROCESS_H_

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/process.h"

namespace testsupport {

class LineConnection;

// A TCP connection to address:port (IPv4, dotted), closed on exec so that
// programs the test starts do not hold it; -1 when it cannot be made.
int connect_to(const std::string& address, int port);

struct ServerOptions {
  EnvOverrides env;  // e.g. TestDatabase::env(); applied last, so may override below
  int port = 0;      // 0: a free port
  std::string address = "127.0.0.1";
  std::string program;                 // empty: bin_path("server")
  std::vector<std::string> arguments;  // given to the program after its name
  // Programs that start the server in their place, each given the rest of
  // the command line (e.g. {"prlimit", "--nproc=4"}); empty: none.
  std::vector<std::string> launcher;
  bool wait_until_ready = true;  // the constructor waits until the port accepts
  int ready_timeout_ms = 10000;
};

class ServerProcess {
 public:
  // Starts the server. With wait_until_ready, returns once a connection to
  // the port succeeds (that probe connection is closed at once, which the
  // server serves as an empty session) or the server has ended, e.g. on a
  // taken port; check running() or exit_status() then. Throws
  // std::runtime_error when the program cannot be started.
  explicit ServerProcess(ServerOptions options = {});
  // Stops the server and all of its children (SIGKILL to its process group).
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  int port() const { return port_; }
  pid_t pid() const { return pid_; }

  // True while the listening process has not ended.
  bool running();
  // Waits up to timeout_ms for the listening process to end; its exit status
  // (128 + signal number for a signal), or -1 when it is still running.
  // Once it has ended, waits briefly for the rest of its log.
  int wait_exit(int timeout_ms);
  // Sends a signal to the listening process alone.
  void signal(int signal_number);
  // Ends the listening process and its children (SIGKILL to the process
  // group) and returns the listener's status. Idempotent.
  int stop();

  // Everything written to standard error so far.
  std::string log() const;
  // Waits up to timeout_ms until the log contains text (counted from offset).
  bool wait_for_log(const std::string& text, int timeout_ms, size_t offset = 0) const;
  // Waits up to timeout_ms until the log has not grown for quiet_ms; returns it.
  std::string settled_log(int quiet_ms = 200, int timeout_ms = 5000) const;

  // Processes whose parent is the listening process, and those of them that
  // have finished but were not collected (zombies).
  std::vector<pid_t> children() const;
  std::vector<pid_t> zombie_children() const;
  // Waits up to timeout_ms until the listening process has no child left,
  // collected or not; true when so. Children end in their own time (slowly
  // under the address sanitizer, whose exit checks take a while), so a
  // count of them means something only after such a wait.
  bool wait_children_gone(int timeout_ms) const;
  // The child that serves a connection to this server; -1 when none does
  // (not yet accepted, or the child has ended).
  pid_t child_serving(const LineConnection& connection) const;

 private:
  struct LogReader;
  std::unique_ptr<LogReader> log_;
  pid_t pid_ = -1;
  int port_ = 0;
  int status_ = -1;
};

// A client connection speaking the line protocol, with bounded waits.
class LineConnection {
 public:
  // Connects to address:port; throws std::runtime_error when it cannot.
  explicit LineConnection(int port, const std::string& address = "127.0.0.1");
  ~LineConnection();
  LineConnection(const LineConnection&) = delete;
  LineConnection& operator=(const LineConnection&) = delete;

  // Sends the bytes as they are; false when not all could be written.
  bool send(const std::string& bytes);
  // Reads up to and including the next LF. Returns what came before the
  // timeout or the end of the stream, so a missing LF shows in the result.
  std::string read_line(int timeout_ms = 10000);
  // Sends line + "\n" and returns the reply line.
  std::string request(const std::string& line, int timeout_ms = 10000);
  // Reads until the peer closes; true when it closed within timeout_ms with
  // no further bytes (those go to *extra when given).
  bool closed_by_peer(int timeout_ms = 5000, std::string* extra = nullptr);
  // Closes the writing side (the server reads the end of the stream).
  void shutdown_write();
  // Closes with a reset instead of an orderly end (SO_LINGER 0).
  void reset();
  int descriptor() const { return fd_; }

 private:
  int fd_ = -1;
  std::string pending_;
};

}  // namespace testsupport

#endif  // ONTOLOGIE_TESTS_SUPPORT_SERVER_PROCESS_H_
