/*
 * Starts many clients at one instant and times how long each takes to get its single reply.
 * run_burst launches one thread per client and holds them all at a StartGate; opening the gate
 * records the common start time and releases them. Each thread writes only its own slot of the
 * outcomes, which are read after all joins, so the slots need no lock.
 */
#include "bench/loadgen/burst.h"

#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "bench/loadgen/kb_socket.h"

namespace loadgen {

namespace {

// The reply to a line that names no command; the server gives it without
// touching the database.
const char kLine[] = "\n";
const char kReply[] = "error: error evaluating command\n";

class StartGate {
 public:
  void wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    opened_.wait(lock, [this] { return open_; });
  }
  void open() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      open_ = true;
      start_ = Clock::now();
    }
    opened_.notify_all();
  }
  // Read without the lock: start_ is written before open_ can be seen as true, so call it only
  // after wait() has returned.
  Clock::time_point start() const { return start_; }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;
  Clock::time_point start_;
};

// micros counts only while error is empty.
struct Outcome {
  double micros = 0;
  std::string error;
};

Outcome one_client(StartGate& gate, int port, int timeout_s) {
  gate.wait();
  Outcome outcome;
  try {
    KbSocket connection(port, timeout_s);
    std::string reply;
    if (!connection.exchange(kLine, &reply, &outcome.error)) return outcome;
    if (reply != kReply) outcome.error = "unexpected reply: " + reply;
  } catch (const std::runtime_error& failure) {
    outcome.error = failure.what();
  }
  // Counted from the gate's opening, so the thread's wake-up and the connect are part of the
  // sample.
  outcome.micros = micros_between(gate.start(), Clock::now());
  return outcome;
}

}  // namespace

BurstResult run_burst(int port, int clients, int timeout_s) {
  StartGate gate;
  std::vector<Outcome> outcomes(clients);
  std::vector<std::thread> threads;
  for (int i = 0; i < clients; ++i)
    threads.emplace_back([&, i] { outcomes[i] = one_client(gate, port, timeout_s); });
  // Give every thread the time to reach the gate, so the connects start together.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  gate.open();
  for (std::thread& t : threads) t.join();
  BurstResult result;
  std::vector<double> samples;
  for (const Outcome& o : outcomes) {
    if (!o.error.empty()) {
      // The first error in client order, not in time.
      if (result.errors++ == 0) result.first_error = o.error;
      continue;
    }
    samples.push_back(o.micros);
  }
  result.latency = summarize(samples);
  return result;
}

}  // namespace loadgen
