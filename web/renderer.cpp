#include "web/renderer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <exception>

#include "ontologie/exchange/render.h"

namespace web {

namespace {

using Clock = std::chrono::steady_clock;
using ontologie::exchange::RenderError;

// The child's end of the channel, once everything else is closed.
const int kChildChannel = 3;
// A reply's head: a status byte (0 drawn, 1 failed) and the length.
const std::size_t kReplyHead = 5;

std::string length_bytes(std::uint32_t length) {
  std::string bytes(4, '\0');
  std::memcpy(bytes.data(), &length, 4);
  return bytes;
}

std::uint32_t length_of(const char* bytes) {
  std::uint32_t length = 0;
  std::memcpy(&length, bytes, 4);
  return length;
}

// The child's side, on a blocking channel: false once it has closed.
bool read_all(int fd, char* into, std::size_t size) {
  while (size > 0) {
    ssize_t got = ::read(fd, into, size);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    into += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

bool write_all(int fd, const std::string& bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    ssize_t sent = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    done += static_cast<std::size_t>(sent);
  }
  return true;
}

// The child: the parent's threads, descriptors and signal dispositions are
// none of its business; it leaves by _exit, so that nothing of the
// parent's runs at its end.
[[noreturn]] void child_main(int channel, pid_t parent, const DrawFunction& draw) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(0);
  if (channel != kChildChannel && dup2(channel, kChildChannel) < 0) _exit(1);
  // One by one where a system call filter refuses close_range.
  if (close_range(kChildChannel + 1, ~0U, 0) != 0) {
    for (long fd = kChildChannel + 1; fd < sysconf(_SC_OPEN_MAX); ++fd)
      ::close(static_cast<int>(fd));
  }
  prctl(PR_SET_NAME, "ontologie-draw");
  for (int signal_number : {SIGTERM, SIGINT, SIGPIPE, SIGHUP}) signal(signal_number, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  pthread_sigmask(SIG_SETMASK, &none, nullptr);
  for (;;) {
    char head[4];
    if (!read_all(kChildChannel, head, sizeof head)) _exit(0);
    std::uint32_t length = length_of(head);
    if (length > kMostDrawnBytes) _exit(1);
    std::string text(length, '\0');
    if (!read_all(kChildChannel, text.data(), length)) _exit(0);
    char status = 0;
    std::string reply;
    try {
      reply = draw(text);
    } catch (const std::exception& e) {
      status = 1;
      reply = e.what();
    } catch (...) {
      status = 1;
      reply = "the picture could not be drawn";
    }
    if (reply.size() > kMostDrawnBytes) {
      status = 1;
      reply = "the picture is too large";
    }
    std::string framed =
        std::string(1, status) + length_bytes(static_cast<std::uint32_t>(reply.size())) + reply;
    if (!write_all(kChildChannel, framed)) _exit(0);
  }
}

int ms_left(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() <= 0 ? 0 : static_cast<int>(left.count()) + 1;
}

// Waits until fd is ready for events or the deadline passes.
bool wait_for(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    pollfd watched{fd, events, 0};
    int ready = ::poll(&watched, 1, ms_left(deadline));
    if (ready > 0) return true;
    if (ready == 0 || errno != EINTR) return false;
  }
}

}  // namespace

std::string draw_svg(const std::string& dot) {
  return ontologie::exchange::render_to_memory(dot, "svg");
}

Renderer::Renderer(DrawFunction draw) : draw_(std::move(draw)) { start(); }

Renderer::~Renderer() { stop(); }

void Renderer::start() {
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
    throw RenderError(std::string("cannot start a renderer: ") + std::strerror(errno));
  }
  pid_t parent = getpid();
  // A fork rather than a new program: the child draws with the code and
  // libraries already loaded. The service forks its renderers before it
  // starts a thread; one that replaces a failed child forks beside the
  // workers, whose locks the child never takes: the C library makes its
  // allocator, its streams and its loader usable again in a child, and
  // Graphviz, which the service itself never calls, holds none.
  pid_t pid = fork();
  if (pid < 0) {
    int error = errno;
    ::close(ends[0]);
    ::close(ends[1]);
    throw RenderError(std::string("cannot start a renderer: ") + std::strerror(error));
  }
  if (pid == 0) {
    ::close(ends[0]);
    child_main(ends[1], parent, draw_);
  }
  ::close(ends[1]);
  fcntl(ends[0], F_SETFL, fcntl(ends[0], F_GETFL) | O_NONBLOCK);
  channel_ = ends[0];
  pid_ = pid;
}

void Renderer::stop() {
  if (channel_ >= 0) ::close(channel_);
  channel_ = -1;
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  pid_ = -1;
}

bool Renderer::exchange(const std::string& text, Clock::time_point deadline, Reply& reply,
                        std::string& failure) {
  std::string framed = length_bytes(static_cast<std::uint32_t>(text.size())) + text;
  for (std::size_t done = 0; done < framed.size();) {
    ssize_t sent =
        ::send(channel_, framed.data() + done, framed.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent > 0) {
      done += static_cast<std::size_t>(sent);
    } else if (sent < 0 && errno != EAGAIN && errno != EINTR) {
      failure = "has gone";
      return false;
    } else if (!wait_for(channel_, POLLOUT, deadline)) {
      failure = "took too long";
      return false;
    }
  }
  std::string head;
  std::string* into = &head;
  std::size_t wanted = kReplyHead;
  char block[64 * 1024];
  while (into->size() < wanted) {
    if (!wait_for(channel_, POLLIN, deadline)) {
      failure = "took too long";
      return false;
    }
    ssize_t got =
        ::recv(channel_, block, std::min(sizeof block, wanted - into->size()), MSG_DONTWAIT);
    if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) {
      failure = "has gone";
      return false;
    }
    if (got > 0) into->append(block, static_cast<std::size_t>(got));
    if (into == &head && head.size() == kReplyHead) {
      reply.drawn = head[0] == 0;
      wanted = length_of(head.data() + 1);
      if (wanted > kMostDrawnBytes) {
        failure = "sent too much";
        return false;
      }
      into = &reply.text;
      into->reserve(wanted);
    }
  }
  return true;
}

std::string Renderer::draw(const std::string& text, std::chrono::milliseconds within) {
  if (text.size() > kMostDrawnBytes) throw RenderError("the graph is too large to draw");
  // Ended from outside since the last draw: started again before it is sent.
  if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == pid_) {
    pid_ = -1;
    stop();
  }
  if (pid_ < 0) start();
  Reply reply;
  std::string failure;
  if (!exchange(text, Clock::now() + within, reply, failure)) {
    stop();
    throw RenderError("the renderer " + failure);
  }
  if (!reply.drawn) throw RenderError(reply.text);
  return std::move(reply.text);
}

}  // namespace web
