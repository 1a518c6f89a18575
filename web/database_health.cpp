#include "web/database_health.h"

#include <atomic>
#include <chrono>

#include "web/database_work.h"
#include "web/replies.h"

namespace web {

namespace {

const std::chrono::seconds kEvery(1);
// Errors of the client library's own start here; below are the server's
// refusals, which are answers.
const unsigned kFirstClientError = 2000;

// The readers' server's and the writer's.
std::atomic<bool> answering[2] = {true, true};
std::atomic<bool> watched[2] = {false, false};

}  // namespace

bool database_answering(bool writer) {
  int server = writer && watched[1] ? 1 : 0;
  return answering[server];
}

DatabaseHealth::DatabaseHealth(const ontologie::SessionOptions& where)
    : connection_(where), writer_(where.writer), thread_([this] { run(); }) {
  watched[writer_ ? 1 : 0] = true;
}

DatabaseHealth::~DatabaseHealth() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
  answering[writer_ ? 1 : 0] = true;
  watched[writer_ ? 1 : 0] = false;
}

void DatabaseHealth::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!wake_.wait_for(lock, kEvery, [this] { return stopping_; })) {
    lock.unlock();
    check();
    lock.lock();
  }
}

void DatabaseHealth::check() {
  bool answers = connection_.ping() || connection_.error_code() < kFirstClientError;
  std::atomic<bool>& flag = answering[writer_ ? 1 : 0];
  if (!answers) {
    // Work registered since the last look waits on the silent server too.
    break_all_work(writer_);
  }
  if (answers == flag) return;
  flag = answers;
  std::string which = writer_ ? "the database for writes" : "the database";
  log_line(answers ? "ontologie serve: " + which + " answers again"
                   : "ontologie serve: " + which + " does not answer (" + connection_.error() +
                         "); replies are 503 until it does");
}

}  // namespace web
