#include "server/listener.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "common/loops.h"
#include "common/messages.h"

namespace server {

namespace {

// Failures that belong to one connection, not to the listening socket: a
// signal, or a peer that went away (Linux also reports network errors that
// are pending on the new connection). The server retries instead of ending.
bool accept_should_retry(int error_number) {
  switch (error_number) {
    case EINTR:
    case ECONNABORTED:
    case EPROTO:
    case ENETDOWN:
    case ENOPROTOOPT:
    case EHOSTDOWN:
    case ENONET:
    case EHOSTUNREACH:
    case ENETUNREACH:
      return true;
    default:
      return false;
  }
}

int accept_connection(int listener) {
  for (;;) {
    sockaddr_in peer;
    socklen_t length = sizeof peer;
    int connection = accept(listener, reinterpret_cast<sockaddr*>(&peer), &length);
    if (connection >= 0) return connection;
    if (!accept_should_retry(errno)) common::error("server: accept error");
  }
}

}  // namespace

int open_listener(in_addr address, int port) {
  int listener = socket(AF_INET, SOCK_STREAM, 0);
  if (listener < 0) common::error("server: can't open stream socket");
  // Without it, a restart fails to bind for a minute after any session that
  // the server closed (quit), while those connections sit in TIME_WAIT. A
  // port that another server listens on still cannot be bound.
  int reuse = 1;
  setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
  sockaddr_in local;
  std::memset(&local, 0, sizeof local);
  local.sin_family = AF_INET;
  local.sin_addr = address;
  local.sin_port = htons(static_cast<uint16_t>(port));
  if (bind(listener, reinterpret_cast<sockaddr*>(&local), sizeof local) < 0) {
    common::error("server: can't bind local address");
  }
  listen(listener, 5);
  return listener;
}

void serve_forever(int listener) {
  for (;;) {
    int connection = accept_connection(listener);
    pid_t child = fork();
    if (child < 0) common::error("server: fork error");
    if (child == 0) {
      close(listener);
      common::str_echo(connection);
      std::exit(0);
    }
    close(connection);
  }
}

}  // namespace server
