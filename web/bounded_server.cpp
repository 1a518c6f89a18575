#include "web/bounded_server.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>

namespace web {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Waits up to wait for events on sock; false on a timeout or an error.
bool wait_for(socket_t sock, short events, milliseconds wait) {
  pollfd entry{sock, events, 0};
  int timeout = static_cast<int>(std::max<long long>(wait.count(), 0));
  for (;;) {
    int ready = ::poll(&entry, 1, timeout);
    if (ready >= 0) return ready > 0;
    if (errno != EINTR) return false;
  }
}

void address_text(const sockaddr_storage& address, socklen_t length, std::string& ip, int& port) {
  char host[NI_MAXHOST];
  char service[NI_MAXSERV];
  if (getnameinfo(reinterpret_cast<const sockaddr*>(&address), length, host, sizeof host, service,
                  sizeof service, NI_NUMERICHOST | NI_NUMERICSERV) == 0) {
    ip = host;
    port = std::atoi(service);
  }
}

// A connection's socket as the library reads and writes it, with reads
// buffered (the library reads a request's lines a byte at a time) and
// every read refused once the request's deadline has passed.
class DeadlineStream : public httplib::Stream {
 public:
  DeadlineStream(socket_t sock, const ConnectionLimits& limits) : sock_(sock), limits_(limits) {}

  // Waits up to wait for the next request on the connection and starts
  // its deadline; false when none has come.
  bool next_request(milliseconds wait) {
    if (begin_ == end_ && !wait_for(sock_, POLLIN, wait)) return false;
    deadline_ = Clock::now() + limits_.whole_request;
    return true;
  }

  bool is_readable() const override {
    return begin_ < end_ || wait_for(sock_, POLLIN, read_wait());
  }

  bool is_writable() const override { return wait_for(sock_, POLLOUT, limits_.each_io); }

  ssize_t read(char* ptr, size_t size) override {
    if (begin_ == end_ && !fill()) {
      failed_ = true;
      return -1;
    }
    std::size_t count = std::min(size, end_ - begin_);
    std::copy(buffer_ + begin_, buffer_ + begin_ + count, ptr);
    begin_ += count;
    return static_cast<ssize_t>(count);
  }

  ssize_t write(const char* ptr, size_t size) override {
    for (;;) {
      if (!is_writable()) return -1;
      ssize_t sent = ::send(sock_, ptr, size, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (sent >= 0) return sent;
      if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return -1;
    }
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getpeername(sock_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
      address_text(address, length, ip, port);
    }
  }

  void get_local_ip_and_port(std::string& ip, int& port) const override {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getsockname(sock_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
      address_text(address, length, ip, port);
    }
  }

  socket_t socket() const override { return sock_; }

  // Whether a read was refused: the library may still answer such a
  // request (with 400), but the connection's next bytes are no request.
  bool failed() const { return failed_; }

 private:
  milliseconds read_wait() const {
    auto left = std::chrono::duration_cast<milliseconds>(deadline_ - Clock::now());
    return std::min(left, limits_.each_io);
  }

  bool fill() {
    for (;;) {
      if (!wait_for(sock_, POLLIN, read_wait())) return false;
      ssize_t got = ::recv(sock_, buffer_, sizeof buffer_, MSG_DONTWAIT);
      if (got > 0) {
        begin_ = 0;
        end_ = static_cast<std::size_t>(got);
        return true;
      }
      if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) return false;
    }
  }

  socket_t sock_;
  const ConnectionLimits& limits_;
  Clock::time_point deadline_ = Clock::now();
  char buffer_[4096];
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool failed_ = false;
};

// An idle kept connection looks this often whether the server is stopping,
// so that a stop does not wait out its keep-alive time.
const milliseconds kStopCheck{100};

// Waits for a connection's next request while the server runs (its
// listening socket is open).
bool next_request(DeadlineStream& stream, const ConnectionLimits& limits,
                  const std::atomic<socket_t>& listening) {
  Clock::time_point until = Clock::now() + limits.keep_alive;
  while (listening != INVALID_SOCKET) {
    auto left = std::chrono::duration_cast<milliseconds>(until - Clock::now());
    if (left.count() <= 0) return false;
    if (stream.next_request(std::min(left, kStopCheck))) return true;
  }
  return false;
}

}  // namespace

bool BoundedServer::process_and_close_socket(socket_t sock) {
  int yes = 1;
  setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
  DeadlineStream stream(sock, limits_);
  bool answered = true;
  for (std::size_t left = limits_.requests_per_connection; left > 0; --left) {
    if (!next_request(stream, limits_, svr_sock_)) break;
    bool closed = false;
    bool last = left == 1 || svr_sock_ == INVALID_SOCKET;
    answered = process_request(stream, last, closed, [](httplib::Request&) {});
    if (!answered || closed || stream.failed()) break;
  }
  ::shutdown(sock, SHUT_RDWR);
  ::close(sock);
  return answered;
}

}  // namespace web
