// How an edit runs: all of it or nothing, seen by readers all at once, and
// recorded with its author.
#ifndef ONTOLOGIE_ONTOLOGIE_EDIT_TRANSACTION_H_
#define ONTOLOGIE_ONTOLOGIE_EDIT_TRANSACTION_H_

#include <functional>
#include <optional>

#include "ontologie/database.h"
#include "ontologie/edits.h"
#include "ontologie/layout.h"

namespace ontologie {

// How an edit's checks read on tables with transactions.
enum class Reads {
  // As the transaction's snapshot: enough where a key of the tables
  // refuses what a check let through meanwhile (a second row of a text).
  snapshot,
  // Serializable: the rows the checks read stay as they were until it
  // commits, so that two edits that would each be sound alone but close a
  // cycle together, or one made against a version that another changes,
  // cannot both commit.
  locking,
};

// Checks expected (edit_checks.h) and runs change, the checks and the
// writes of one edit, telling it whether the tables take transactions. On
// tables with transactions both run in one, with locking reads where reads
// or expected call for them. On tables without, edits wait for each other,
// and for the library's other writers, on a named lock (take_writers_lock
// of history.h); programs that take no such lock can still write
// meanwhile. A lock conflict (a deadlock,
// a lock wait that timed out) runs change again from its start, a few
// times, before the failure is raised; any other exception rolls back and
// passes through. Returns the edit's entry in the record of changes, 0
// where the record is off.
long long run_edit(Database& db, const Layout& layout, const Author& author,
                   const std::optional<Expected>& expected, Reads reads,
                   const std::function<void(bool transactional)>& change);

}  // namespace ontologie

#endif  // ONTOLOGIE_ONTOLOGIE_EDIT_TRANSACTION_H_
