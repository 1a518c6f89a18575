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

class Connections {
 public:
  explicit Connections(ontologie::SessionOptions options) : options_(std::move(options)) {}

  // Runs work with this thread's connection and the tables' layout. A
  // failure of the database (Error database_unavailable or
  // database_refused) ends the session; when the session was kept from an
  // earlier call, which the database may have dropped since, work runs once
  // more on a new one before the failure is raised. Tables that hold
  // neither layout, or another than --layout names, count as unavailable.
  // Other exceptions pass through. Without retry, work runs once only.
  void with(const std::function<void(ontologie::Database&, const ontologie::Layout&)>& work,
            bool retry = true);

 private:
  ontologie::SessionOptions options_;
};

}  // namespace web

#endif  // ONTOLOGIE_WEB_CONNECTIONS_H_
