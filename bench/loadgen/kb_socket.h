// The protocol side: one TCP connection to the server on 127.0.0.1,
// one request line out, one reply line back.
#ifndef ONTOLOGIE_BENCH_LOADGEN_KB_SOCKET_H_
#define ONTOLOGIE_BENCH_LOADGEN_KB_SOCKET_H_

#include <string>

#include "bench/loadgen/executor.h"

namespace loadgen {

class KbSocket : public Executor {
 public:
  // Connects to 127.0.0.1:port; each send and receive waits at most
  // timeout_s seconds. Throws std::runtime_error when it cannot connect.
  KbSocket(int port, int timeout_s);
  // Sends "quit" and closes the connection.
  ~KbSocket() override;
  KbSocket(const KbSocket&) = delete;
  KbSocket& operator=(const KbSocket&) = delete;

  bool run(const Request& request, std::string* reply, std::string* error) override;
  // Sends any line and reads one reply line.
  bool exchange(const std::string& line, std::string* reply, std::string* error);

 private:
  bool send_all(const std::string& line, std::string* error);
  bool read_line(std::string* reply, std::string* error);

  int fd_;
  std::string pending_;  // bytes received after the last LF taken
};

}  // namespace loadgen

#endif  // ONTOLOGIE_BENCH_LOADGEN_KB_SOCKET_H_
