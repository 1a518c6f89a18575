// What each worker is doing in the database, for the threads beside the
// workers: the connection its work in hand runs on and the client it
// serves. With it, the statement of a client that has left can be stopped
// (KILL QUERY, sent on another connection), and a worker waiting on a
// database that has stopped answering can be woken (its socket shut down).
#ifndef ONTOLOGIE_WEB_DATABASE_WORK_H_
#define ONTOLOGIE_WEB_DATABASE_WORK_H_

#include <functional>

#include "ontologie/database.h"
#include "web/request_watch.h"

namespace web {

// Registers this thread's work on db, for client (null: for none), while
// it lives; writer tells whether db is a connection to where writes go
// (which may be another server than the readers'). Its end waits for any
// stop of its statement under way, so that a stop never reaches the
// thread's next statement. Work within work is registered in its place
// until it ends.
class DatabaseWork {
 public:
  DatabaseWork(const ClientWatch* client, ontologie::Database& db, bool writer);
  ~DatabaseWork();
  DatabaseWork(const DatabaseWork&) = delete;
  DatabaseWork& operator=(const DatabaseWork&) = delete;

  struct Entry {
    bool active = false;
    const ClientWatch* client = nullptr;
    unsigned long connection = 0;
    int socket = -1;
    bool writer = false;
  };

 private:
  Entry outer_;  // what the thread had registered before
};

// Calls stop with the connection identifier of each work registered for
// client and whether it is the writer's, one at a time; the work cannot end
// while stop runs.
void stop_work_of(const ClientWatch& client,
                  const std::function<void(unsigned long connection, bool writer)>& stop);

// Shuts down the socket of every work registered on the readers' server
// (or the writer's), which ends it with a lost connection.
void break_all_work(bool writer);

}  // namespace web

#endif  // ONTOLOGIE_WEB_DATABASE_WORK_H_
