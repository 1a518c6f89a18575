#include "web/connections.h"

#include <map>
#include <memory>

#include "ontologie/error.h"
#include "web/database_health.h"
#include "web/database_work.h"
#include "web/request_watch.h"

namespace web {

namespace {

using ontologie::Error;
using ontologie::ErrorKind;

// Each thread's session of each set of connections (the readers' and the
// writer's may differ).
thread_local std::map<const Connections*, std::unique_ptr<ontologie::Session>> sessions;

bool database_failure(const Error& error) {
  return error.kind() == ErrorKind::database_unavailable ||
         error.kind() == ErrorKind::database_refused;
}

// The layout of the session, any failure to find it as unavailability:
// a visitor's request cannot mend it.
const ontologie::Layout& session_layout(std::unique_ptr<ontologie::Session>& session) {
  try {
    return session->layout();
  } catch (const Error& error) {
    if (database_failure(error)) throw;
    throw Error(ErrorKind::database_unavailable, error.what());
  }
}

}  // namespace

void Connections::with(
    const std::function<void(ontologie::Database&, const ontologie::Layout&)>& work, bool retry) {
  std::unique_ptr<ontologie::Session>& session = sessions[this];
  ServedRequest* request = served_request();
  const ClientWatch* client = request != nullptr ? request->client.get() : nullptr;
  auto gone = [client] { return client != nullptr && client->gone(); };
  bool kept = retry && session != nullptr;
  for (int attempt = 0;; ++attempt) {
    try {
      if (!database_answering(options_.writer)) {
        throw Error(ErrorKind::database_unavailable, "the database does not answer");
      }
      if (gone()) throw ClientGone();
      if (session == nullptr) {
        session = std::make_unique<ontologie::Session>(
            options_,
            ontologie::WaitBounds{kConnectSeconds, kDatabaseIoSeconds, kStatementSeconds});
      }
      ontologie::Database& db = session->db();
      // Registered before the last look at the client, so that a client
      // leaving now is either seen here or has its statement stopped.
      DatabaseWork registered(client, db, options_.writer);
      if (gone()) throw ClientGone();
      const ontologie::Layout& layout = session_layout(session);
      work(db, layout);
      return;
    } catch (const Error& error) {
      if (!database_failure(error)) throw;
      // A statement stopped for a client that left leaves the session fit
      // for the next request; a lost connection does not.
      if (error.kind() == ErrorKind::database_unavailable) session.reset();
      if (gone()) throw ClientGone();
      session.reset();
      if (!kept || attempt > 0 || !database_answering(options_.writer)) throw;
    }
  }
}

}  // namespace web
