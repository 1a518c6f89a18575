// What a worker serving a request shares with the threads beside it:
// whether the request's client is still there, as the event loop sees its
// socket, so that work for a client that has left is stopped or never
// started.
#ifndef ONTOLOGIE_WEB_REQUEST_WATCH_H_
#define ONTOLOGIE_WEB_REQUEST_WATCH_H_

#include <atomic>
#include <memory>
#include <stdexcept>

namespace web {

// One for each client connection, kept while anything may look at it.
class ClientWatch {
 public:
  void mark_gone() { gone_ = true; }
  bool gone() const { return gone_; }

 private:
  std::atomic<bool> gone_{false};
};

// Raised in place of work for a client that has gone; its reply, written
// to no one, is logged with status 499.
class ClientGone : public std::runtime_error {
 public:
  ClientGone() : std::runtime_error("the client has gone") {}
};

// The request that a worker thread is serving.
struct ServedRequest {
  std::shared_ptr<ClientWatch> client;
  // Set when the reply must be the connection's last (a 400).
  bool close_after = false;
};

// The request this thread serves, or null on a thread that serves none.
ServedRequest* served_request();

// Makes request this thread's served request while it lives.
class Serving {
 public:
  explicit Serving(ServedRequest& request);
  ~Serving();
  Serving(const Serving&) = delete;
  Serving& operator=(const Serving&) = delete;
};

}  // namespace web

#endif  // ONTOLOGIE_WEB_REQUEST_WATCH_H_
