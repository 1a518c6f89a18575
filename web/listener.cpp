/*
 * Asks the resolver for the addresses that a name stands for and keeps the first on which a socket
 * can be made, bound and set listening. Separately, lifts the soft limit of open files as far as
 * the system lets it.
 */
#include "web/listener.h"

#include <fcntl.h>
#include <netdb.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "ontologie/error.h"

namespace web {

namespace {

int listen_on(const addrinfo& entry, int backlog) {
  int sock = ::socket(entry.ai_family, entry.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                      entry.ai_protocol);
  if (sock < 0) return -1;
  int yes = 1;
  // Lets a restarted service bind again while connections of the previous run linger in TIME_WAIT.
  setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  if (::bind(sock, entry.ai_addr, entry.ai_addrlen) == 0 && ::listen(sock, backlog) == 0) {
    return sock;
  }
  // close may overwrite errno, which open_listener reads after a failure, so the value is kept
  // across the call.
  int error = errno;
  ::close(sock);
  errno = error;
  return -1;
}

}  // namespace

int open_listener(const std::string& address, int port, int backlog) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE;
  addrinfo* found = nullptr;
  std::string where = address + ":" + std::to_string(port);
  int status = getaddrinfo(address.c_str(), std::to_string(port).c_str(), &hints, &found);
  if (status != 0) {
    throw ontologie::Error(ontologie::ErrorKind::bad_input,
                           "cannot listen on " + where + ": " + gai_strerror(status));
  }
  int sock = -1;
  int error = 0;
  for (addrinfo* entry = found; entry != nullptr && sock < 0; entry = entry->ai_next) {
    sock = listen_on(*entry, backlog);
    // When no address works, the message gives the reason of the last one tried.
    if (sock < 0) error = errno;
  }
  freeaddrinfo(found);
  if (sock < 0) {
    throw ontologie::Error(ontologie::ErrorKind::bad_input,
                           "cannot listen on " + where + ": " + std::strerror(error));
  }
  return sock;
}

std::size_t raise_open_file_limit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 1024;
  // Where the hard limit is unbounded, the kernel's own ceiling is the
  // usual default of nr_open.
  const rlim_t kCeiling = 1 << 20;
  rlim_t wanted = limit.rlim_max == RLIM_INFINITY ? kCeiling : limit.rlim_max;
  if (limit.rlim_cur < wanted) {
    rlimit raised = limit;
    raised.rlim_cur = wanted;
    // If the raise is refused, limit still holds the old values, so the number returned is the one
    // in force. A soft limit already at or above wanted is not lowered.
    if (setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
  }
  return static_cast<std::size_t>(limit.rlim_cur);
}

}  // namespace web
