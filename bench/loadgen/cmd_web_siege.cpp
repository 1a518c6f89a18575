// The web service under a siege of connections that ask nothing (siege.h),
// probed by one ordinary request at a fixed interval: what the siege costs
// a visitor, and whether the service closes every attacker in its time.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/loadgen/latency.h"
#include "bench/loadgen/siege.h"
#include "bench/loadgen/subcommands.h"

namespace loadgen {

namespace {

const int kProbeTimeoutMs = 10000;

// One request on a connection of its own; true when the whole reply came
// with status 200 within the timeout.
bool probe_once(int port, const std::string& target) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<uint16_t>(port));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string request =
      "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
  std::string reply;
  bool sent = ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0 &&
              ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) ==
                  static_cast<ssize_t>(request.size());
  Clock::time_point until = Clock::now() + std::chrono::milliseconds(kProbeTimeoutMs);
  bool ended = false;
  while (sent && !ended) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
    pollfd entry{fd, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&entry, 1, static_cast<int>(left.count())) <= 0) break;
    char block[16384];
    ssize_t got = ::recv(fd, block, sizeof block, 0);
    if (got > 0) reply.append(block, static_cast<std::size_t>(got));
    ended = got <= 0;
  }
  ::close(fd);
  return ended && reply.rfind("HTTP/1.1 200 ", 0) == 0;
}

void raise_file_limit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
}

}  // namespace

// web-siege --port P --idle N --drip M --seconds S [--interval I] [--terms T]
// [--sources K] [--close-within-ms B] [--warmup W]: one CSV row
// "siege,N,M,probes,failures,seconds,p50_us,p99_us,max_us,opened,closed_in_time,
// closed_late,longest_open_ms".
int web_siege_command(const Options& options) {
  SiegePlan plan;
  plan.port = static_cast<int>(options.number("port", 8420));
  plan.idle = static_cast<std::size_t>(options.number("idle", 0));
  plan.dripping = static_cast<std::size_t>(options.number("drip", 0));
  plan.sources = static_cast<std::size_t>(options.number("sources", 8));
  plan.close_within = std::chrono::milliseconds(options.number("close-within-ms", 6000));
  double seconds = options.real("seconds", 30);
  double interval = options.real("interval", 0.5);
  double warmup = options.real("warmup", 10);
  long terms = options.number("terms", 1);
  if (plan.sources < 1 || plan.sources > 250 || seconds <= 0 || interval <= 0 || terms < 1)
    throw std::invalid_argument("--sources 1 to 250, --seconds, --interval and --terms above 0");
  raise_file_limit();

  std::atomic<bool> stop{false};
  std::atomic<std::size_t> open_now{0};
  SiegeCounts counts;
  std::thread siege([&] { counts = lay_siege(plan, stop, open_now); });
  // The probes start once the siege is up (or after the warm-up at most).
  Clock::time_point start = Clock::now();
  auto waited = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
  while (open_now < plan.idle + plan.dripping && waited() < warmup) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  std::mt19937 random(7919);
  std::uniform_int_distribution<long> pick(0, terms - 1);
  std::vector<double> samples;
  long failures = 0;
  auto every = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(interval));
  Clock::time_point end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(seconds));
  for (Clock::time_point next = Clock::now(); next < end; next += every) {
    std::this_thread::sleep_until(next);
    Clock::time_point sent = Clock::now();
    if (!probe_once(plan.port, "/api/v1/terms/p" + std::to_string(pick(random)))) ++failures;
    samples.push_back(micros_between(sent, Clock::now()));
  }
  stop = true;
  siege.join();
  Summary summary = summarize(samples);
  std::printf("siege,%zu,%zu,%llu,%ld,%.3f,%.0f,%.0f,%.0f,%zu,%zu,%zu,%.0f\n", plan.idle,
              plan.dripping, static_cast<unsigned long long>(summary.count), failures, seconds,
              summary.p50_us, summary.p99_us, summary.max_us, counts.opened, counts.closed_in_time,
              counts.closed_late, counts.longest_open_ms);
  bool wrong = failures > 0 || counts.closed_late > 0 || summary.count == 0;
  return options.has("strict") && wrong ? 2 : 0;
}

}  // namespace loadgen
