#include "common/messages.h"

#include <cstdio>
#include <cstdlib>

namespace common {

void error(const char* message) {
  warning(message);
  std::exit(1);
}

// One formatted call per line: stderr is unbuffered, and glibc turns a single
// call on it into a single write, which keeps concurrent lines apart.
void warning(const char* message) {
  std::fprintf(stderr, "%s\n", message);
  std::fflush(stderr);
}

void log_line(const char* text) { warning(text); }

void log_number(long number) {
  std::fprintf(stderr, "%ld\n", number);
  std::fflush(stderr);
}

}  // namespace common
