#include "common/stream_io.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace common {

int readn(int descriptor, char* buffer, int count) {
  int total = 0;
  while (total < count) {
    ssize_t n = read(descriptor, buffer + total, static_cast<size_t>(count - total));
    if (n < 0) return static_cast<int>(n);
    if (n == 0) break;
    total += static_cast<int>(n);
  }
  return total;
}

int writen(int descriptor, const char* data, int count) {
  int total = 0;
  while (total < count) {
    ssize_t n = write(descriptor, data + total, static_cast<size_t>(count - total));
    if (n <= 0) return static_cast<int>(n);
    total += static_cast<int>(n);
  }
  return total;
}

namespace {

// Takes the next bytes of a line into room, at most room_size: on a socket,
// exactly those up to and including the first LF among the bytes that have
// arrived (all of them when there is none), found by peeking first; on any
// other descriptor, which cannot be peeked at, one byte. Returns as read(2).
ssize_t take_line_bytes(int descriptor, char* room, size_t room_size) {
  ssize_t n = recv(descriptor, room, room_size, MSG_PEEK);
  if (n < 0 && errno == ENOTSOCK) return read(descriptor, room, 1);
  if (n <= 0) return n;
  const void* lf = std::memchr(room, '\n', static_cast<size_t>(n));
  size_t wanted = lf != nullptr ? static_cast<const char*>(lf) - room + 1 : static_cast<size_t>(n);
  return read(descriptor, room, wanted);
}

}  // namespace

int readline(int descriptor, char* buffer, int size) {
  if (size < 1) return -1;
  int stored = 0;
  while (stored < size - 1) {
    ssize_t n =
        take_line_bytes(descriptor, buffer + stored, static_cast<size_t>(size - 1 - stored));
    if (n == 0) {
      if (stored == 0) return 0;
      break;
    }
    if (n < 0) return errno == ECONNRESET ? 0 : -1;
    stored += static_cast<int>(n);
    if (buffer[stored - 1] == '\n') break;
  }
  buffer[stored] = '\0';
  return stored + 1;
}

}  // namespace common
