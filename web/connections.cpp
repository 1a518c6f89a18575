#include "web/connections.h"

#include <map>
#include <memory>

#include "ontologie/error.h"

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
  bool kept = retry && session != nullptr;
  for (int attempt = 0;; ++attempt) {
    try {
      if (session == nullptr) session = std::make_unique<ontologie::Session>(options_);
      const ontologie::Layout& layout = session_layout(session);
      work(session->db(), layout);
      return;
    } catch (const Error& error) {
      if (!database_failure(error)) throw;
      session.reset();
      if (!kept || attempt > 0) throw;
    }
  }
}

}  // namespace web
