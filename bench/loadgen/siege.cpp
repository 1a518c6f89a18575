#include "bench/loadgen/siege.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <thread>
#include <vector>

namespace loadgen {

namespace {

using std::chrono::milliseconds;

const char kDripHead[] = "GET /api/v1/top HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Drip: ";
// How often the drips and the reopening are looked at.
const milliseconds kTick{50};

struct Attacker {
  int fd = -1;
  bool drips = false;
  std::size_t source = 0;
  bool connected = false;
  Clock::time_point since;  // opened (idle) or first byte sent (dripping)
  Clock::time_point next_drip;
};

class Siege {
 public:
  Siege(const SiegePlan& plan, std::atomic<std::size_t>& open_now)
      : plan_(plan), open_now_(open_now), epoll_(epoll_create1(EPOLL_CLOEXEC)) {
    attackers_.resize(plan.idle + plan.dripping);
    for (std::size_t i = 0; i < attackers_.size(); ++i) {
      attackers_[i].drips = i >= plan.idle;
      attackers_[i].source = i % std::max<std::size_t>(plan.sources, 1);
    }
  }
  ~Siege() { ::close(epoll_); }

  SiegeCounts run(const std::atomic<bool>& stop) {
    Clock::time_point next_tick = Clock::now();
    while (!stop) {
      Clock::time_point now = Clock::now();
      if (now >= next_tick) {
        tick(now);
        next_tick = now + kTick;
      }
      epoll_event events[512];
      int ready = epoll_wait(epoll_, events, 512, static_cast<int>(kTick.count()));
      for (int i = 0; i < ready; ++i) on_event(attackers_[events[i].data.u64], events[i].events);
    }
    Clock::time_point end = Clock::now();
    for (Attacker& a : attackers_) {
      if (a.fd < 0) continue;
      if (a.connected && end - a.since > plan_.close_within) ++counts_.closed_late;
      ::close(a.fd);
      --open_now_;
    }
    return counts_;
  }

 private:
  // Opens the closed ones again and sends the drips that are due.
  void tick(Clock::time_point now) {
    for (std::size_t i = 0; i < attackers_.size(); ++i) {
      Attacker& a = attackers_[i];
      if (a.fd < 0) {
        open(a, i);
      } else if (a.connected && a.drips && now >= a.next_drip) {
        if (::send(a.fd, "a", 1, MSG_NOSIGNAL | MSG_DONTWAIT) == 1)
          a.next_drip = now + plan_.drip_every;
      }
    }
  }

  void open(Attacker& a, std::size_t index) {
    a.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (a.fd < 0) {
      ++counts_.failed_to_open;
      return;
    }
    sockaddr_in from{};
    from.sin_family = AF_INET;
    from.sin_addr.s_addr = htonl(INADDR_LOOPBACK + 1 + static_cast<uint32_t>(a.source));
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(plan_.port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool bound = ::bind(a.fd, reinterpret_cast<sockaddr*>(&from), sizeof from) == 0;
    int connected = bound ? ::connect(a.fd, reinterpret_cast<sockaddr*>(&to), sizeof to) : -1;
    if (!bound || (connected != 0 && errno != EINPROGRESS)) {
      ::close(a.fd);
      a.fd = -1;
      ++counts_.failed_to_open;
      return;
    }
    a.connected = false;
    a.since = Clock::now();
    epoll_event event{EPOLLOUT | EPOLLIN | EPOLLRDHUP, {}};
    event.data.u64 = index;
    epoll_ctl(epoll_, EPOLL_CTL_ADD, a.fd, &event);
    ++counts_.opened;
    ++open_now_;
  }

  void on_event(Attacker& a, unsigned events) {
    if (!a.connected && (events & EPOLLOUT) != 0) {
      int error = 0;
      socklen_t length = sizeof error;
      getsockopt(a.fd, SOL_SOCKET, SO_ERROR, &error, &length);
      if (error != 0) return closed(a, false);
      a.connected = true;
      a.since = Clock::now();
      if (a.drips) {
        ssize_t sent = ::send(a.fd, kDripHead, sizeof kDripHead - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        (void)sent;
        a.next_drip = a.since + plan_.drip_every;
      }
      epoll_event event{EPOLLIN | EPOLLRDHUP, {}};
      event.data.u64 = static_cast<std::uint64_t>(&a - attackers_.data());
      epoll_ctl(epoll_, EPOLL_CTL_MOD, a.fd, &event);
    }
    if ((events & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR)) == 0) return;
    char drop[4096];
    for (;;) {
      ssize_t got = ::recv(a.fd, drop, sizeof drop, MSG_DONTWAIT);
      if (got > 0) continue;  // the service's word on closing: a 408
      if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
      return closed(a, a.connected);
    }
  }

  void closed(Attacker& a, bool was_open) {
    if (was_open) {
      double ms = std::chrono::duration<double, std::milli>(Clock::now() - a.since).count();
      counts_.longest_open_ms = std::max(counts_.longest_open_ms, ms);
      ++(ms <= static_cast<double>(plan_.close_within.count()) ? counts_.closed_in_time
                                                               : counts_.closed_late);
    } else {
      ++counts_.failed_to_open;
    }
    ::close(a.fd);
    a.fd = -1;
    --open_now_;
  }

  const SiegePlan& plan_;
  std::atomic<std::size_t>& open_now_;
  int epoll_;
  std::vector<Attacker> attackers_;
  SiegeCounts counts_;
};

}  // namespace

SiegeCounts lay_siege(const SiegePlan& plan, const std::atomic<bool>& stop,
                      std::atomic<std::size_t>& open_now) {
  Siege siege(plan, open_now);
  return siege.run(stop);
}

}  // namespace loadgen
