// An HTTP server whose connections each have a deadline for reading a whole
// request: its line, headers and body. The library bounds each read alone,
// so a client that sends a byte now and then could otherwise hold a worker
// for as long as it likes.
#ifndef ONTOLOGIE_WEB_BOUNDED_SERVER_H_
#define ONTOLOGIE_WEB_BOUNDED_SERVER_H_

#include <httplib.h>

#include <chrono>

namespace web {

struct ConnectionLimits {
  // From a request's first byte to its last.
  std::chrono::milliseconds whole_request{5000};
  // For each read and write.
  std::chrono::milliseconds each_io{5000};
  // Between two requests on a kept connection.
  std::chrono::milliseconds keep_alive{5000};
  std::size_t requests_per_connection = 1000;
};

class BoundedServer : public httplib::Server {
 public:
  explicit BoundedServer(const ConnectionLimits& limits) : limits_(limits) {}

 private:
  bool process_and_close_socket(socket_t sock) override;

  ConnectionLimits limits_;
};

}  // namespace web

#endif  // ONTOLOGIE_WEB_BOUNDED_SERVER_H_
