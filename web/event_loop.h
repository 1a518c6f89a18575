// The service's one thread over every client socket. It accepts, reads
// each request until it is whole (its size and time bounded, its framing
// checked), and only then gives the connection to a worker; an idle, slow
// or kept-alive connection costs a few hundred bytes here and no worker.
// A worker hands a kept connection back once its reply is written, with
// any bytes of pipelined requests still buffered.
#ifndef ONTOLOGIE_WEB_EVENT_LOOP_H_
#define ONTOLOGIE_WEB_EVENT_LOOP_H_

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "web/client_connection.h"
#include "web/http_framing.h"
#include "web/http_server.h"
#include "web/worker_pool.h"

namespace web {

struct LoopLimits {
  // A connection without a request begun: after accepting it, and between
  // requests on a kept one.
  std::chrono::milliseconds idle{5000};
  // From a request's first byte to its last.
  std::chrono::milliseconds whole_request{5000};
  // A write of a reply that the client takes nothing of, and a whole
  // reply (a streamed export's too).
  std::chrono::milliseconds each_write{5000};
  std::chrono::milliseconds whole_reply{120000};
  // After a refused request, for its reply to reach the client before
  // the connection closes.
  std::chrono::milliseconds linger{2000};
  std::size_t requests_per_connection = 1000;
  std::size_t connections = 10000;      // open at once
  std::size_t per_address = 1000;       // open at once from one client address
  std::size_t waiting_requests = 1024;  // whole requests waiting for a worker
  FramingLimits framing;
};

class EventLoop {
 public:
  // Serves the connections that come to the listening socket listening
  // (which it takes over and closes) with server's routes on threads
  // workers.
  EventLoop(int listening, const LoopLimits& limits, HttpServer& server, std::size_t threads);
  ~EventLoop();
  EventLoop(const EventLoop&) = delete;
  EventLoop& operator=(const EventLoop&) = delete;

  // Called on the loop's thread when the client of a request that a
  // worker has or will have leaves (closes or resets its connection).
  void on_client_gone(std::function<void(const std::shared_ptr<ClientWatch>&)> gone) {
    client_gone_ = std::move(gone);
  }

  // Serves until stop; then closes every connection, lets the requests in
  // hand finish and returns.
  void run();
  // Callable from any thread.
  void stop();

 private:
  using Clock = ClientConnection::Clock;
  using Timers = std::list<ClientConnection*>;

  void accept_all();
  void admit(int fd, const std::string& ip, int port);
  void on_event(ClientConnection* c, unsigned events);
  void read_from(ClientConnection* c);
  void frame(ClientConnection* c);
  void hand_to_worker(ClientConnection* c);
  void serve(ClientConnection* c);  // on a worker, as are the two below
  void answer(ClientConnection* c);
  bool next_request_at_once(ClientConnection* c);
  void take_back();
  void resume(ClientConnection* c);
  void refuse(ClientConnection* c, int status, const std::string& reason);
  void linger(ClientConnection* c);
  void reset(ClientConnection* c);
  void expire(Clock::time_point now);
  int wait_ms(Clock::time_point now) const;
  void close(ClientConnection* c);
  void begin_stop();

  void set_timer(ClientConnection* c, Timers& timers, std::chrono::milliseconds after);
  void clear_timer(ClientConnection* c);
  void watch(ClientConnection* c, unsigned events, bool first = false);

  int listening_;
  LoopLimits limits_;
  HttpServer& server_;
  int epoll_ = -1;
  int wake_ = -1;   // an eventfd: a worker handed a connection back, or stop was asked
  int spare_ = -1;  // a descriptor kept for accepting and closing when none is left

  std::unordered_set<ClientConnection*> open_;
  std::vector<ClientConnection*> closed_;  // deleted after the events at hand
  std::unordered_map<std::string, std::size_t> per_address_;
  std::size_t in_workers_ = 0;
  Timers idle_;
  Timers reading_;
  Timers lingering_;
  std::function<void(const std::shared_ptr<ClientWatch>&)> client_gone_;

  std::mutex returned_mutex_;
  std::vector<ClientConnection*> returned_;
  std::atomic<bool> stop_asked_{false};
  std::atomic<bool> stopping_{false};
  std::size_t refused_at_accept_ = 0;
  Clock::time_point refusals_logged_;

  // Last, so that its threads end before the rest goes.
  std::unique_ptr<WorkerPool> workers_;
};

}  // namespace web

#endif  // ONTOLOGIE_WEB_EVENT_LOOP_H_
