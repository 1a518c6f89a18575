/*
 * Runs queued work on a fixed set of threads, oldest first, with the queue and the stop flag
 * guarded by one mutex.
 */
#include "web/worker_pool.h"

namespace web {

WorkerPool::WorkerPool(std::size_t threads, std::size_t most_waiting)
    : most_waiting_(most_waiting) {
  for (std::size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { run(); });
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set under the lock, so a thread about to sleep cannot miss the change and leave join waiting
    // forever.
    stopping_ = true;
  }
  ready_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

bool WorkerPool::submit(std::function<void()> work) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (waiting_.size() >= most_waiting_) return false;
    waiting_.push_back(std::move(work));
  }
  ready_.notify_one();
  return true;
}

bool WorkerPool::busy() {
  std::lock_guard<std::mutex> lock(mutex_);
  return !waiting_.empty();
}

void WorkerPool::run() {
  for (;;) {
    std::function<void()> work;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      ready_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
      // An empty queue here means the pool is stopping; until then threads keep draining what is
      // left.
      if (waiting_.empty()) return;
      work = std::move(waiting_.front());
      waiting_.pop_front();
    }
    // Run without the lock, so other threads can take or queue work meanwhile. An exception
    // escaping from work would end the process.
    work();
  }
}

}  // namespace web
