#include "web/event_loop.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "web/loop_replies.h"
#include "web/replies.h"
#include "web/socket_address.h"

namespace web {

namespace {

using std::chrono::milliseconds;

// Tags of the two descriptors that are no client's.
char listening_tag;
char wake_tag;

// Connections accepted at a time before the loop looks at the others.
const int kAcceptsAtOnce = 256;
const std::size_t kReadBlock = 16 * 1024;
// The loop wakes at least this often, to look at its timers.
const int kMostWaitMs = 1000;
// How long a worker waits for a kept connection's next request.
const int kNextRequestWaitMs = 1;

// Sends what the socket takes at once of a short reply; the rest is lost,
// which only a client that does not read can cause.
void send_now(int fd, const std::string& bytes) {
  ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  (void)sent;
}

}  // namespace

EventLoop::EventLoop(int listening, const LoopLimits& limits, HttpServer& server,
                     std::size_t threads)
    : listening_(listening), limits_(limits), server_(server) {
  epoll_ = epoll_create1(EPOLL_CLOEXEC);
  wake_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  spare_ = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (epoll_ < 0 || wake_ < 0) throw std::runtime_error("cannot set up the event loop");
  epoll_event listen_event{EPOLLIN, {&listening_tag}};
  epoll_event wake_event{EPOLLIN, {&wake_tag}};
  epoll_ctl(epoll_, EPOLL_CTL_ADD, listening_, &listen_event);
  epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &wake_event);
  workers_ = std::make_unique<WorkerPool>(threads, limits_.waiting_requests);
}

EventLoop::~EventLoop() {
  workers_.reset();
  for (ClientConnection* c : returned_) close(c);
  for (ClientConnection* c : std::vector<ClientConnection*>(open_.begin(), open_.end())) close(c);
  for (ClientConnection* c : closed_) delete c;
  if (listening_ >= 0) ::close(listening_);
  if (spare_ >= 0) ::close(spare_);
  ::close(wake_);
  ::close(epoll_);
}

void EventLoop::stop() {
  stop_asked_ = true;
  std::uint64_t one = 1;
  ssize_t written = ::write(wake_, &one, sizeof one);
  (void)written;
}

void EventLoop::run() {
  server_.set_listening(listening_);
  epoll_event events[256];
  while (!stopping_ || in_workers_ > 0) {
    int ready = epoll_wait(epoll_, events, 256, wait_ms(Clock::now()));
    for (int i = 0; i < ready; ++i) {
      void* tag = events[i].data.ptr;
      if (tag == &listening_tag) {
        accept_all();
      } else if (tag == &wake_tag) {
        std::uint64_t count = 0;
        ssize_t got = ::read(wake_, &count, sizeof count);
        (void)got;
        take_back();
        if (stop_asked_ && !stopping_) begin_stop();
      } else {
        on_event(static_cast<ClientConnection*>(tag), events[i].events);
      }
    }
    take_back();
    expire(Clock::now());
    for (ClientConnection* c : closed_) delete c;
    closed_.clear();
  }
}

void EventLoop::begin_stop() {
  stopping_ = true;
  server_.set_listening(-1);
  epoll_ctl(epoll_, EPOLL_CTL_DEL, listening_, nullptr);
  ::close(listening_);
  listening_ = -1;
  for (ClientConnection* c : std::vector<ClientConnection*>(open_.begin(), open_.end())) {
    if (c->state != ClientConnection::State::waiting &&
        c->state != ClientConnection::State::serving)
      close(c);
  }
}

void EventLoop::accept_all() {
  for (int i = 0; i < kAcceptsAtOnce; ++i) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    int fd = accept4(listening_, reinterpret_cast<sockaddr*>(&address), &length,
                     SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if ((errno == EMFILE || errno == ENFILE) && spare_ >= 0) {
        // Out of descriptors: take the connection with the spare one and
        // close it at once, rather than leave it to be reported again.
        ::close(spare_);
        int dropped = accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC);
        if (dropped >= 0) ::close(dropped);
        spare_ = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        ++refused_at_accept_;
        continue;
      }
      return;
    }
    std::string ip = "?";
    int port = 0;
    numeric_address(address, length, ip, port);
    admit(fd, ip, port);
  }
}

void EventLoop::admit(int fd, const std::string& ip, int port) {
  std::size_t& from_there = per_address_[ip];
  if (stopping_ || open_.size() >= limits_.connections || from_there >= limits_.per_address) {
    if (from_there == 0) per_address_.erase(ip);
    send_now(fd, loop_reply(503, "too many connections; try again shortly"));
    ::close(fd);
    ++refused_at_accept_;
    Clock::time_point now = Clock::now();
    if (now - refusals_logged_ >= std::chrono::seconds(10)) {
      log_line("ontologie serve: " + std::to_string(refused_at_accept_) +
               " connections refused since the last count: at most " +
               std::to_string(limits_.connections) + " at once, " +
               std::to_string(limits_.per_address) + " from one address");
      refused_at_accept_ = 0;
      refusals_logged_ = now;
    }
    return;
  }
  ++from_there;
  int yes = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
  auto* c = new ClientConnection(fd, ip, port, limits_.framing);
  open_.insert(c);
  watch(c, EPOLLIN | EPOLLRDHUP, true);
  set_timer(c, idle_, limits_.idle);
}

void EventLoop::on_event(ClientConnection* c, unsigned events) {
  using State = ClientConnection::State;
  switch (c->state) {
    case State::idle:
    case State::reading:
      read_from(c);
      return;
    case State::lingering: {
      char drop[kReadBlock];
      ssize_t got = ::recv(c->fd, drop, sizeof drop, MSG_DONTWAIT);
      if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) close(c);
      return;
    }
    case State::waiting:
    case State::serving:
      if ((events & (EPOLLRDHUP | EPOLLHUP | EPOLLERR)) != 0) {
        // The client has gone.
        c->client->mark_gone();
        epoll_ctl(epoll_, EPOLL_CTL_DEL, c->fd, nullptr);
        if (client_gone_) client_gone_(c->client);
      } else if ((events & EPOLLIN) != 0) {
        // Its worker has handed it back and it is read again (or is
        // about to hand it back: the event comes again).
        take_back();
        if (c->state == State::idle) read_from(c);
      }
      return;
    case State::closed:
      return;
  }
}

void EventLoop::read_from(ClientConnection* c) {
  char block[kReadBlock];
  for (;;) {
    ssize_t got = ::recv(c->fd, block, sizeof block, MSG_DONTWAIT);
    if (got > 0) {
      c->input.append(block, static_cast<std::size_t>(got));
      frame(c);
      if (c->state != ClientConnection::State::idle && c->state != ClientConnection::State::reading)
        return;
      continue;
    }
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (got < 0 && errno == EINTR) continue;
    close(c);  // the client closed, or the connection broke, before a whole request
    return;
  }
}

// Looks at what the connection has buffered: a request begun, whole, or
// refused.
void EventLoop::frame(ClientConnection* c) {
  using State = ClientConnection::State;
  // Empty lines before a request line are tolerated, as clients that end
  // a body with an extra CRLF send them.
  if (c->state == State::idle) {
    std::size_t blank = 0;
    while (c->input.compare(blank, 2, "\r\n") == 0) blank += 2;
    c->input.erase(0, blank);
    if (c->input.empty()) return;
    c->state = State::reading;
    c->request_start = Clock::now();
    set_timer(c, reading_, limits_.whole_request);
  }
  const Framing& framing = c->framer.read(c->input);
  switch (framing.kind) {
    case Framing::Kind::incomplete:
      if (framing.awaits_continue && !c->continue_sent) {
        send_now(c->fd, "HTTP/1.1 100 Continue\r\n\r\n");
        c->continue_sent = true;
      }
      return;
    case Framing::Kind::refused:
      refuse(c, framing.status, framing.reason);
      return;
    case Framing::Kind::whole:
      hand_to_worker(c);
      return;
  }
}

void EventLoop::hand_to_worker(ClientConnection* c) {
  clear_timer(c);
  c->request_bytes = c->framer.read(c->input).bytes;
  c->state = ClientConnection::State::waiting;
  // No reading until the reply is out; a hang-up is still seen.
  watch(c, EPOLLRDHUP);
  ++in_workers_;
  if (!workers_->submit([this, c] { serve(c); })) {
    --in_workers_;
    refuse(c, 503, "the service is busy; try again shortly");
  }
}

// On a worker: answers the request, and the next ones that come at once
// while no other request waits, and hands the connection back.
void EventLoop::serve(ClientConnection* c) {
  do {
    answer(c);
  } while (next_request_at_once(c));
  // A kept connection with nothing more buffered is watched for its next
  // request at once, and the loop takes it back at its next turn (at the
  // latest when that request comes) without being woken for it.
  bool quiet = c->keep && !c->cut_off && !stopping_ && c->input.empty();
  if (quiet) watch(c, EPOLLIN | EPOLLRDHUP);
  {
    std::lock_guard<std::mutex> lock(returned_mutex_);
    returned_.push_back(c);
  }
  if (quiet) return;
  std::uint64_t one = 1;
  ssize_t written = ::write(wake_, &one, sizeof one);
  (void)written;
}

// On a worker: the whole request at the start of the connection's bytes.
void EventLoop::answer(ClientConnection* c) {
  c->keep = false;
  c->cut_off = false;
  char next = 0;
  // A client that has closed since it sent the request is not answered.
  bool there = !c->client->gone() && ::recv(c->fd, &next, 1, MSG_PEEK | MSG_DONTWAIT) != 0;
  if (there && !stopping_) {
    RequestStream stream(c->fd, std::string_view(c->input).substr(0, c->request_bytes), c->peer_ip,
                         c->peer_port, *c->client,
                         RequestStream::WriteBounds{limits_.each_write, limits_.whole_reply});
    bool last = c->served + 1 >= limits_.requests_per_connection || stopping_;
    c->keep = server_.serve(stream, c->client, last);
    c->cut_off = stream.write_failed();
  } else if (!there) {
    const Framing& framing = c->framer.read(c->input);
    log_request(framing.method, framing.target, kClientGoneStatus, Clock::now() - c->request_start);
  }
  if (!c->keep) return;
  // Ready for the next request, whichever thread reads it.
  c->input.erase(0, c->request_bytes);
  c->framer.reset();
  c->continue_sent = false;
  ++c->served;
}

// On a worker, after a kept request: waits a moment for the connection's
// next request, which a client often sends as soon as it has the reply,
// and takes it when it comes whole, saving two threads' wake-ups. Not
// while other requests wait for a worker.
bool EventLoop::next_request_at_once(ClientConnection* c) {
  if (!c->keep || c->cut_off || stopping_ || c->client->gone() || workers_->busy()) return false;
  if (c->input.empty()) {
    pollfd entry{c->fd, POLLIN, 0};
    if (::poll(&entry, 1, kNextRequestWaitMs) <= 0) return false;
    char block[kReadBlock];
    ssize_t got = ::recv(c->fd, block, sizeof block, MSG_DONTWAIT);
    if (got <= 0) return false;  // the loop sees the end, or the bytes still to come
    c->input.append(block, static_cast<std::size_t>(got));
  }
  c->request_start = Clock::now();
  const Framing& framing = c->framer.read(c->input);
  if (framing.kind != Framing::Kind::whole) return false;  // for the loop to read on, or refuse
  c->request_bytes = framing.bytes;
  return true;
}

void EventLoop::take_back() {
  std::vector<ClientConnection*> back;
  {
    std::lock_guard<std::mutex> lock(returned_mutex_);
    back.swap(returned_);
  }
  for (ClientConnection* c : back) {
    --in_workers_;
    if (stopping_ || c->client->gone()) {
      close(c);
    } else if (c->cut_off) {
      reset(c);
    } else if (!c->keep) {
      linger(c);
    } else {
      resume(c);
    }
  }
}

// A kept connection back from its worker: the next request, perhaps
// already buffered, is read as the first was.
void EventLoop::resume(ClientConnection* c) {
  c->state = ClientConnection::State::idle;
  watch(c, EPOLLIN | EPOLLRDHUP);
  set_timer(c, idle_, limits_.idle);
  if (!c->input.empty()) frame(c);
}

void EventLoop::refuse(ClientConnection* c, int status, const std::string& reason) {
  const Framing& framing = c->framer.read(c->input);
  log_request(framing.method, framing.target, status, Clock::now() - c->request_start);
  send_now(c->fd, loop_reply(status, reason));
  linger(c);
}

// The client may still be sending; closing at once would reset the
// connection and could destroy the last reply before the client reads it.
void EventLoop::linger(ClientConnection* c) {
  ::shutdown(c->fd, SHUT_WR);
  c->state = ClientConnection::State::lingering;
  c->input.clear();
  watch(c, EPOLLIN | EPOLLRDHUP);
  set_timer(c, lingering_, limits_.linger);
}

void EventLoop::expire(Clock::time_point now) {
  while (!idle_.empty() && idle_.front()->deadline <= now) close(idle_.front());
  while (!lingering_.empty() && lingering_.front()->deadline <= now) close(lingering_.front());
  while (!reading_.empty() && reading_.front()->deadline <= now) {
    refuse(reading_.front(), 408, "the request took too long to arrive");
  }
}

int EventLoop::wait_ms(Clock::time_point now) const {
  Clock::time_point next = now + milliseconds(kMostWaitMs);
  for (const Timers* timers : {&idle_, &reading_, &lingering_}) {
    if (!timers->empty()) next = std::min(next, timers->front()->deadline);
  }
  auto left = std::chrono::duration_cast<milliseconds>(next - now).count() + 1;
  return static_cast<int>(std::max<long long>(left, 0));
}

// Closes at once with a reset, dropping what the socket still holds.
void EventLoop::reset(ClientConnection* c) {
  struct linger abort {
    1, 0
  };
  setsockopt(c->fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
  close(c);
}

void EventLoop::close(ClientConnection* c) {
  if (c->state == ClientConnection::State::closed) return;
  clear_timer(c);
  epoll_ctl(epoll_, EPOLL_CTL_DEL, c->fd, nullptr);
  ::close(c->fd);
  c->state = ClientConnection::State::closed;
  auto count = per_address_.find(c->peer_ip);
  if (count != per_address_.end() && --count->second == 0) per_address_.erase(count);
  open_.erase(c);
  closed_.push_back(c);
}

void EventLoop::set_timer(ClientConnection* c, Timers& timers, milliseconds after) {
  clear_timer(c);
  // Each list has one timeout, so appending keeps it in order of deadline.
  c->deadline = Clock::now() + after;
  c->timer = timers.insert(timers.end(), c);
  c->timers = &timers;
}

void EventLoop::clear_timer(ClientConnection* c) {
  if (c->timers == nullptr) return;
  c->timers->erase(c->timer);
  c->timers = nullptr;
}

void EventLoop::watch(ClientConnection* c, unsigned events, bool first) {
  epoll_event event{events, {c}};
  epoll_ctl(epoll_, first ? EPOLL_CTL_ADD : EPOLL_CTL_MOD, c->fd, &event);
}

}  // namespace web
