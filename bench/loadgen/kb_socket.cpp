/*
 * Talks to the server in lock step over one socket: exchange sends a whole line, then reads until
 * a line end has arrived. Bytes beyond that line wait in pending_ for the next call, so replies
 * may arrive in pieces or joined. After a failure the two sides may no longer agree on which reply
 * comes next, so the connection is not to be used again.
 */
#include "bench/loadgen/kb_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace loadgen {

namespace {

// A reply is at most 511 bytes; anything longer means the stream is lost.
constexpr std::size_t kMaxReply = 4096;

// A call that waits longer fails with an errno value instead of blocking on. A timeout of 0 means
// no limit to the socket layer.
void set_timeouts(int fd, int timeout_s) {
  timeval limit{};
  limit.tv_sec = timeout_s;
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
}

}  // namespace

KbSocket::KbSocket(int port, int timeout_s) : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
  if (fd_ < 0) throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
  set_timeouts(fd_, timeout_s);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    // The text is taken before close, which may change errno. The descriptor must be closed here
    // because the destructor does not run when a constructor throws.
    std::string reason = std::strerror(errno);
    close(fd_);
    throw std::runtime_error("connect to 127.0.0.1:" + std::to_string(port) + ": " + reason);
  }
}

KbSocket::~KbSocket() {
  std::string ignored;
  // A failed goodbye is ignored, as the connection may already be gone.
  send_all("quit\n", &ignored);
  close(fd_);
}

bool KbSocket::run(const Request& request, std::string* reply, std::string* error) {
  return exchange(request.line(), reply, error);
}

bool KbSocket::exchange(const std::string& line, std::string* reply, std::string* error) {
  // Nothing is read after a failed send, as no reply to this line can be expected.
  return send_all(line, error) && read_line(reply, error);
}

bool KbSocket::send_all(const std::string& line, std::string* error) {
  std::size_t sent = 0;
  while (sent < line.size()) {
    // send may take only part of the line, hence the offset. MSG_NOSIGNAL turns a closed peer into
    // an error return; otherwise SIGPIPE would end the whole process.
    ssize_t n = send(fd_, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) {
      *error = std::string("send: ") + (n == 0 ? "nothing written" : std::strerror(errno));
      return false;
    }
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

bool KbSocket::read_line(std::string* reply, std::string* error) {
  char chunk[512];
  std::size_t end;
  // pending_ is searched first, so a line that came with the previous reply is taken without
  // another recv.
  while ((end = pending_.find('\n')) == std::string::npos) {
    if (pending_.size() > kMaxReply) {
      *error = "reply without line end";
      return false;
    }
    ssize_t n = recv(fd_, chunk, sizeof chunk, 0);
    if (n <= 0) {
      *error =
          n == 0 ? "connection closed by the server" : std::string("recv: ") + std::strerror(errno);
      return false;
    }
    pending_.append(chunk, static_cast<std::size_t>(n));
  }
  // The LF stays in the reply because the expected replies end with one. From "ok\nab" the caller
  // gets "ok\n" and "ab" is kept.
  reply->assign(pending_, 0, end + 1);
  pending_.erase(0, end + 1);
  return true;
}

}  // namespace loadgen
