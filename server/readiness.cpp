#include "server/readiness.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace server {

namespace {

// Sends the message as one datagram to path, a file system path or, after a
// leading '@', a name in the abstract namespace. Returns 0 on success.
int send_datagram(const char* path, const char* message) {
  sockaddr_un address;
  std::memset(&address, 0, sizeof address);
  size_t length = std::strlen(path);
  if (length < 2 || length >= sizeof address.sun_path) return -1;
  if (path[0] != '/' && path[0] != '@') return -1;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path, length);
  if (path[0] == '@') address.sun_path[0] = '\0';
  int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  socklen_t size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + length);
  ssize_t sent = sendto(fd, message, std::strlen(message), MSG_NOSIGNAL,
                        reinterpret_cast<sockaddr*>(&address), size);
  close(fd);
  return sent < 0 ? -1 : 0;
}

}  // namespace

bool notify_ready() {
  const char* path = std::getenv("NOTIFY_SOCKET");
  if (path == nullptr || path[0] == '\0') return true;
  bool sent = send_datagram(path, "READY=1") == 0;
  unsetenv("NOTIFY_SOCKET");
  return sent;
}

}  // namespace server
