/*
 * Keeps a Unix datagram socket bound for the object's lifetime, so that a test can wait on it for
 * one message at a time.
 */
#include "tests/support/notify_socket.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstring>

namespace testsupport {

NotifySocket::NotifySocket(const std::string& name) : name_(name) {
  fd_ = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_un address;
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", name.c_str());
  // A leading zero byte selects Linux's abstract namespace, which leaves no file to unlink.
  if (name[0] == '@') address.sun_path[0] = '\0';
  // The length leaves out the terminator: in an abstract name each counted byte is significant, so
  // one more would make another address.
  socklen_t size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size());
  bound_ = fd_ >= 0 && bind(fd_, reinterpret_cast<sockaddr*>(&address), size) == 0;
}

NotifySocket::~NotifySocket() {
  if (fd_ >= 0) close(fd_);
  if (name_[0] == '/') unlink(name_.c_str());
}

std::string NotifySocket::receive(int timeout_ms) {
  pollfd ready = {fd_, POLLIN, 0};
  if (poll(&ready, 1, timeout_ms) != 1) return "";
  char buffer[256];
  ssize_t length = recv(fd_, buffer, sizeof buffer, 0);
  return length > 0 ? std::string(buffer, static_cast<size_t>(length)) : "";
}

}  // namespace testsupport
