#include "common/stream_io.h"

#include <unistd.h>

#include <cerrno>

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

int readline(int descriptor, char* buffer, int size) {
  if (size < 1) return -1;
  int stored = 0;
  for (int position = 1; position < size; ++position) {
    char byte;
    ssize_t n = read(descriptor, &byte, 1);
    if (n == 1) {
      buffer[stored++] = byte;
      if (byte == '\n') break;
    } else if (n == 0) {
      if (stored == 0) return 0;
      break;
    } else {
      return errno == ECONNRESET ? 0 : -1;
    }
  }
  buffer[stored] = '\0';
  return stored + 1;
}

}  // namespace common
