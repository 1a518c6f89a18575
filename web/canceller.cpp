/*
 * Hands clients from callers of cancel() to one thread. cancel() only queues the client under the
 * mutex and wakes run(). run() takes one client at a time and sends KILL QUERY with the lock
 * released, so a slow server does not hold up cancel().
 */
#include "web/canceller.h"

#include <errmsg.h>
#include <mysqld_error.h>

#include "web/database_work.h"
#include "web/replies.h"

namespace web {

// thread_ is declared last, so run() starts only when the members it uses exist.
Canceller::Canceller(const ontologie::SessionOptions& readers,
                     const ontologie::SessionOptions& writer)
    : readers_(readers), writer_(writer), thread_([this] { run(); }) {}

Canceller::~Canceller() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void Canceller::cancel(std::shared_ptr<ClientWatch> client) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    waiting_.push_back(std::move(client));
  }
  wake_.notify_one();
}

void Canceller::run() {
  for (;;) {
    std::shared_ptr<ClientWatch> client;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
      // Looked at before the queue: clients still waiting at shutdown are dropped.
      if (stopping_) return;
      client = std::move(waiting_.front());
      waiting_.pop_front();
    }
    stop_work_of(*client, [this](unsigned long connection, bool writer) {
      SideConnection& side = writer ? writer_ : readers_;
      // A statement that has just ended is no longer there to stop.
      if (side.run("KILL QUERY " + std::to_string(connection)) ||
          side.error_code() == ER_NO_SUCH_THREAD)
        return;
      log_line("ontologie serve: could not stop the statement of a client that left: " +
               side.error());
    });
  }
}

}  // namespace web
