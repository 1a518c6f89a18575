#include "web/request_stream.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "web/socket_address.h"

namespace web {

namespace {

// The library answers Expect: 100-continue itself, but the event loop has
// already done so before it waited for the body.
const std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
// Writes shorter than this together are sent as one: a reply's head and
// its body in one packet rather than two, which the client reads at once.
const std::size_t kGathered = 16 * 1024;

bool wait_writable(int sock, std::chrono::milliseconds wait) {
  pollfd entry{sock, POLLOUT, 0};
  for (;;) {
    int ready = ::poll(&entry, 1, static_cast<int>(wait.count()));
    if (ready >= 0) return ready > 0 && (entry.revents & (POLLERR | POLLHUP | POLLNVAL)) == 0;
    if (errno != EINTR) return false;
  }
}

}  // namespace

RequestStream::RequestStream(int sock, std::string_view request, const std::string& peer_ip,
                             int peer_port, const ClientWatch& client, const WriteBounds& bounds)
    : sock_(sock),
      request_(request),
      peer_ip_(peer_ip),
      peer_port_(peer_port),
      client_(client),
      each_write_(bounds.each),
      deadline_(std::chrono::steady_clock::now() + bounds.whole) {}

// The wait for the socket to take more: a write's bound, or what is left
// of the reply's, whichever is shorter (0 once the reply is out of time).
std::chrono::milliseconds RequestStream::wait() const {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline_ - std::chrono::steady_clock::now());
  return std::max(std::chrono::milliseconds(0), std::min(left, each_write_));
}

bool RequestStream::is_writable() const {
  return !client_.gone() && wait().count() > 0 && wait_writable(sock_, wait());
}

ssize_t RequestStream::read(char* ptr, size_t size) {
  std::size_t count = std::min(size, request_.size() - next_);
  std::memcpy(ptr, request_.data() + next_, count);
  next_ += count;
  return static_cast<ssize_t>(count);
}

ssize_t RequestStream::write(const char* ptr, size_t size) {
  if (std::string_view(ptr, size) == kContinue) return static_cast<ssize_t>(size);
  if (gathered_.size() + size <= kGathered) {
    gathered_.append(ptr, size);
    return static_cast<ssize_t>(size);
  }
  if (!flush()) return -1;
  return send_some(ptr, size);
}

bool RequestStream::flush() {
  for (std::size_t done = 0; done < gathered_.size();) {
    ssize_t sent = send_some(gathered_.data() + done, gathered_.size() - done);
    if (sent < 0) return false;
    done += static_cast<std::size_t>(sent);
  }
  gathered_.clear();
  return true;
}

ssize_t RequestStream::send_some(const char* ptr, size_t size) {
  for (;;) {
    if (client_.gone() || wait().count() == 0) break;
    ssize_t sent = ::send(sock_, ptr, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent >= 0) return sent;
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) break;
    if (!wait_writable(sock_, wait())) break;
  }
  write_failed_ = true;
  return -1;
}

void RequestStream::get_remote_ip_and_port(std::string& ip, int& port) const {
  ip = peer_ip_;
  port = peer_port_;
}

void RequestStream::get_local_ip_and_port(std::string& ip, int& port) const {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (getsockname(sock_, reinterpret_cast<sockaddr*>(&address), &length) != 0) return;
  numeric_address(address, length, ip, port);
}

}  // namespace web
