#include "server/listener.h"

#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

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

// Resources that run out for a while (descriptors, socket buffers, memory)
// and come back as connections end.
bool resources_exhausted(int error_number) {
  return error_number == EMFILE || error_number == ENFILE || error_number == ENOBUFS ||
         error_number == ENOMEM;
}

// After a failure for want of resources: long enough not to spin while they
// are short, short enough that the next client hardly notices.
void pause_briefly() {
  timespec pause = {0, 100 * 1000 * 1000};
  nanosleep(&pause, nullptr);
}

int accept_connection(int listener) {
  for (;;) {
    sockaddr_in peer;
    socklen_t length = sizeof peer;
    int connection = accept(listener, reinterpret_cast<sockaddr*>(&peer), &length);
    if (connection >= 0) return connection;
    if (accept_should_retry(errno)) continue;
    if (!resources_exhausted(errno)) common::error("server: accept error");
    common::warning("server: accept error");
    pause_briefly();
  }
}

}  // namespace

void serve_connection(int connection, std::chrono::milliseconds reply_wait) {
  timeval wait;
  wait.tv_sec = static_cast<time_t>(reply_wait.count() / 1000);
  wait.tv_usec = static_cast<suseconds_t>(reply_wait.count() % 1000 * 1000);
  setsockopt(connection, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
  common::str_echo(connection);
}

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
  // The platform's largest queue of connections not yet accepted: with a
  // handful, a burst of clients connecting together overflows it, and each
  // refused handshake is retried only after a second or more.
  listen(listener, SOMAXCONN);
  return listener;
}

void serve_forever(int listener) {
  for (;;) {
    int connection = accept_connection(listener);
    pid_t child = fork();
    // Out of processes or memory: one client holding many connections must
    // not end the service for everyone. This connection is dropped, and
    // new ones are served again once children end.
    if (child < 0) {
      common::warning("server: fork error");
      close(connection);
      pause_briefly();
      continue;
    }
    if (child == 0) {
      close(listener);
      serve_connection(connection);
      std::exit(0);
    }
    close(connection);
  }
}

}  // namespace server
