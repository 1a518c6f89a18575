// One database session for each worker thread, connected when the thread
// first needs it and connected afresh after a failure, so that the service
// recovers by itself once the database is back.
#ifndef ONTOLOGIE_WEB_CONNECTIONS_H_
#define ONTOLOGIE_WEB_CONNECTIONS_H_

#include <functional>
#include <utility>

#include "ontologie/database.h"
#include "ontologie/layout.h"
#include "ontologie/session.h"

namespace web {

// Each statement of a request may run this long before the database stops
// it (an export's, longer); each read or write on a connection waits at
// most kDatabaseIoSeconds, and connecting at most kConnectSeconds.
const unsigned kStatementSeconds = 10;
const unsigned kExportStatementSeconds = 120;
const unsigned kDatabaseIoSeconds = 30;
const unsigned kConnectSeconds = 2;

class Connections {
 public:
  // The sessions are opened within the bounds above.
  explicit Connections(ontologie::SessionOptions options) : options_(std::move(options)) {}

  const ontologie::SessionOptions& options() const { return options_; }

  // Runs work with this thread's connection and the tables' layout. A
  // failure of the database (Error database_unavailable or
  // database_refused) ends the session; when the session was kept from an
  // earlier call, which the database may have dropped since, work runs once
  // more on a new one before the failure is raised. Tables that hold
  // neither layout, or another than --layout names, count as unavailable.
  // Other exceptions pass through. Without retry, work runs once only.
  //
  // On a thread serving a request (served_request), the work is
  // registered for its client (database_work.h): it never starts once the
  // client has gone, its statement is stopped when the client goes, and
  // either raises ClientGone. While the database does not answer
  // (database_health.h) it does not start either: Error
  // database_unavailable.
  void with(const std::function<void(ontologie::Database&, const ontologie::Layout&)>& work,
            bool retry = true);

 private:
  ontologie::SessionOptions options_;
};

}  // namespace web

#endif  // ONTOLOGIE_WEB_CONNECTIONS_H_
