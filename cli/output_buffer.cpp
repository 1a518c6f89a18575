#include "cli/output_buffer.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace ontologie::cli {

namespace {

const std::size_t kBufferBytes = 1 << 16;

// The reader went away, as `head` does once it has its lines: nothing is
// wrong and nothing is left to do. Ending by the signal itself gives every
// caller what it expects of a filter whose pipe closed (a shell sees 128 +
// SIGPIPE, a parent sees the signal), whatever the database client library
// has made of its disposition, which it ignores for its own sockets.
[[noreturn]] void end_as_by_sigpipe() {
  std::signal(SIGPIPE, SIG_DFL);
  sigset_t pipe_only;
  sigemptyset(&pipe_only);
  sigaddset(&pipe_only, SIGPIPE);
  sigprocmask(SIG_UNBLOCK, &pipe_only, nullptr);
  std::raise(SIGPIPE);
  _exit(128 + SIGPIPE);
}

}  // namespace

OutputBuffer::OutputBuffer(int fd) : fd_(fd), buffer_(kBufferBytes) {
  setp(buffer_.data(), buffer_.data() + buffer_.size());
}

OutputBuffer::~OutputBuffer() { drain(); }

bool OutputBuffer::drain() {
  const char* next = pbase();
  while (error_ == 0 && next < pptr()) {
    ssize_t written = ::write(fd_, next, pptr() - next);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && errno == EPIPE) end_as_by_sigpipe();
    if (written <= 0) {
      error_ = written < 0 ? errno : EIO;
      break;
    }
    next += written;
  }
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  return error_ == 0;
}

OutputBuffer::int_type OutputBuffer::overflow(int_type c) {
  if (!drain()) return traits_type::eof();
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

int OutputBuffer::sync() { return drain() ? 0 : -1; }

}  // namespace ontologie::cli
