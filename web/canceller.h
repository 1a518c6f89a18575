// Stops the database work of clients that have left: the event loop names
// each such client, and a thread of its own sends KILL QUERY for the
// statement its worker runs, on a connection of its own to the same server
// (the readers' or the writer's; an account may stop its own statements).
#ifndef ONTOLOGIE_WEB_CANCELLER_H_
#define ONTOLOGIE_WEB_CANCELLER_H_

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "ontologie/session.h"
#include "web/request_watch.h"
#include "web/side_connection.h"

namespace web {

class Canceller {
 public:
  // readers and writer: where the workers read and write (the same, or
  // two servers).
  Canceller(const ontologie::SessionOptions& readers, const ontologie::SessionOptions& writer);
  ~Canceller();
  Canceller(const Canceller&) = delete;
  Canceller& operator=(const Canceller&) = delete;

  // Stops, soon, the statement that the work for client runs (if any).
  void cancel(std::shared_ptr<ClientWatch> client);

 private:
  void run();

  SideConnection readers_;
  SideConnection writer_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::shared_ptr<ClientWatch>> waiting_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace web

#endif  // ONTOLOGIE_WEB_CANCELLER_H_
