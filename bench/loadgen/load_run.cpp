/*
 * Drives several executors at once, one thread each, and merges what they measured. run_load makes
 * the executors, fixes a common time window, starts the threads and joins them before collect
 * reads the results. Each thread writes only to its own Worker and shares just the configuration
 * and the window, which stay unchanged, so no locks are needed.
 */
#include "bench/loadgen/load_run.h"

#include <thread>

namespace loadgen {

namespace {

constexpr std::size_t kErrorSamplesPerConnection = 3;

std::string without_lf(std::string text) {
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// The measured part runs from measure_from to end. With a warm-up of 1 second and 5 measured
// seconds, measure_from is 1.1 and end 6.1 seconds after planning.
struct Window {
  Clock::time_point start;
  Clock::time_point measure_from;
  Clock::time_point end;
};

Window plan_window(const LoadConfig& config) {
  Window window;
  // A short pause lets every thread be waiting before the first request.
  window.start = Clock::now() + std::chrono::milliseconds(100);
  window.measure_from = window.start + std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<double>(config.warmup_s));
  window.end = window.measure_from + std::chrono::duration_cast<Clock::duration>(
                                         std::chrono::duration<double>(config.seconds));
  return window;
}

// What one thread owns: its connection, and samples and error counts indexed by the command's
// number.
struct Worker {
  std::unique_ptr<Executor> executor;
  std::vector<double> samples[kCommandKinds];
  std::uint64_t errors[kCommandKinds] = {};
  std::vector<std::string> error_samples;

  // Every error is counted, but only the first three texts are kept, so a run that fails
  // throughout does not pile up strings.
  void note_error(Command command, const std::string& what) {
    ++errors[static_cast<int>(command)];
    if (error_samples.size() < kErrorSamplesPerConnection) error_samples.push_back(what);
  }

  // One request; false when the connection is lost.
  bool run_one(const Request& request, const Window& window) {
    std::string reply, failure;
    // The clock is read right around the executor call, so checking the reply and storing the
    // sample are not timed.
    Clock::time_point began = Clock::now();
    bool alive = executor->run(request, &reply, &failure);
    Clock::time_point ended = Clock::now();
    if (!alive) {
      note_error(request.command, failure);
      return false;
    }
    if (reply != request.expected)
      note_error(request.command, without_lf(request.line()) + " -> " + without_lf(reply));
    // A request that crosses either edge of the window gives no sample. A wrong reply inside it is
    // still timed, as well as counted as an error.
    if (began >= window.measure_from && ended <= window.end)
      samples[static_cast<int>(request.command)].push_back(micros_between(began, ended));
    return true;
  }

  void run(const LoadConfig& config, int connection, const Window& window) {
    std::this_thread::sleep_until(window.start);
    // The time is checked only between cycles, so a cycle once begun is finished while the
    // connection lasts, and a mix that removes its own terms gets to do so. Its requests that end
    // after the window are checked but not sampled.
    for (long cycle = 0; cycle < config.max_cycles && Clock::now() < window.end; ++cycle) {
      for (const Request& request : mix_requests(config.mix, connection, cycle)) {
        if (!run_one(request, window)) return;
      }
    }
  }
};

// Percentiles of the whole cannot be worked out from those of each command, so the raw samples are
// gathered a second time in everything and summarised on their own.
LoadResult collect(std::vector<Worker>& workers, double seconds) {
  LoadResult result;
  result.seconds = seconds;
  std::vector<double> everything;
  for (int kind = 0; kind < kCommandKinds; ++kind) {
    std::vector<double> merged;
    for (Worker& worker : workers) {
      merged.insert(merged.end(), worker.samples[kind].begin(), worker.samples[kind].end());
      result.by_command[kind].errors += worker.errors[kind];
    }
    everything.insert(everything.end(), merged.begin(), merged.end());
    result.by_command[kind].latency = summarize(merged);
    result.all.errors += result.by_command[kind].errors;
  }
  result.all.latency = summarize(everything);
  for (Worker& worker : workers)
    result.error_samples.insert(result.error_samples.end(), worker.error_samples.begin(),
                                worker.error_samples.end());
  return result;
}

}  // namespace

LoadResult run_load(const LoadConfig& config, const ExecutorFactory& make_executor) {
  // Sized once and not changed afterwards, because the threads hold references to its elements.
  std::vector<Worker> workers(static_cast<std::size_t>(config.connections));
  // Connections are made before the window is planned, so slow connecting does not use up the
  // warm-up. If the factory throws, no thread has been started yet.
  for (int i = 0; i < config.connections; ++i) workers[i].executor = make_executor(i);
  Window window = plan_window(config);
  std::vector<std::thread> threads;
  for (int i = 0; i < config.connections; ++i)
    threads.emplace_back([&, i] { workers[i].run(config, i, window); });
  for (std::thread& thread : threads) thread.join();
  return collect(workers, config.seconds);
}

}  // namespace loadgen
