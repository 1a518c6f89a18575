// Whether the database server answers at all, asked once a second on a
// connection of the service's own. While it does not (a server stopped but
// not gone, whose connections would wait for it), every request's
// database work ends at once with unavailability, the work in hand
// included, instead of each waiting out its own time.
#ifndef ONTOLOGIE_WEB_DATABASE_HEALTH_H_
#define ONTOLOGIE_WEB_DATABASE_HEALTH_H_

#include <condition_variable>
#include <mutex>
#include <thread>

#include "ontologie/session.h"
#include "web/side_connection.h"

namespace web {

// False from the moment the watch below finds the readers' server (or,
// for writer, the writer's) silent until it answers again; true when no
// watch runs. Without a watch of the writer's own, the writer's is the
// readers'.
bool database_answering(bool writer = false);

class DatabaseHealth {
 public:
  // Watches the server where sends its reads, or its writes when
  // where.writer.
  explicit DatabaseHealth(const ontologie::SessionOptions& where);
  ~DatabaseHealth();
  DatabaseHealth(const DatabaseHealth&) = delete;
  DatabaseHealth& operator=(const DatabaseHealth&) = delete;

 private:
  void run();
  void check();

  SideConnection connection_;
  bool writer_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace web

#endif  // ONTOLOGIE_WEB_DATABASE_HEALTH_H_
