// The threads that serve whole requests, taking them in order from a
// queue of bounded length.
#ifndef ONTOLOGIE_WEB_WORKER_POOL_H_
#define ONTOLOGIE_WEB_WORKER_POOL_H_

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace web {

class WorkerPool {
 public:
  WorkerPool(std::size_t threads, std::size_t most_waiting);
  // Finishes the work queued and joins the threads.
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Queues work for the next free thread; false, without queueing it,
  // when most_waiting are waiting already.
  bool submit(std::function<void()> work);

  // Whether any work waits for a thread.
  bool busy();

 private:
  void run();

  std::size_t most_waiting_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> waiting_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace web

#endif  // ONTOLOGIE_WEB_WORKER_POOL_H_
