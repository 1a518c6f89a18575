#include "ontologie/edit_transaction.h"

#include <chrono>
#include <map>
#include <utility>

#include "ontologie/edit_checks.h"
#include "ontologie/history.h"
#include "ontologie/import_writer.h"
#include "ontologie/statements.h"
#include "settings/lock_retry.h"

namespace ontologie {

namespace {

// Names the author on the connection, where the record of changes reads it.
void name_author(Database& db, const Author& author) {
  db.execute(sql::set_edit_author(db.quote(author.program), db.quote(author.person)));
}

// Seconds an edit on tables without transactions waits for another.
const int kEditLockWait = 10;
// How long a connection's answer to whether the tables take transactions
// is taken as it stands: their engine changes only by `ontologie index
// --innodb` or `ontcomm newont`, and an edit on a connection that missed
// it still runs, as one transaction or under locks, only without the other
// one's guarantee for a few seconds.
const auto kEngineRecheck = std::chrono::seconds(10);

// Whether db's tables take transactions, asked of the database again on
// a connection at most every kEngineRecheck.
bool transactional_now(Database& db, const Layout& layout) {
  struct Known {
    std::chrono::steady_clock::time_point asked;
    bool transactional;
  };
  thread_local std::map<std::pair<const Database*, const Layout*>, Known> known;
  auto now = std::chrono::steady_clock::now();
  auto [entry, fresh] = known.try_emplace({&db, &layout}, Known{now, false});
  if (fresh || now - entry->second.asked > kEngineRecheck) {
    entry->second = {now, transactional_tables(db, layout)};
  }
  return entry->second.transactional;
}

// The edit's entry in the record of changes, within its transaction or
// locks: everything change writes is one entry, by its author.
long long recorded(Database& db, const Layout& layout, const Author& author,
                   const std::function<void(bool)>& change) {
  ChangeNote note;
  note.kind = ChangeKind::edit;
  note.person = author.person;
  Change entry(db, layout, note, Unit::callers);
  change(entry.transactional());
  entry.commit();
  return entry.id();
}

long long in_transaction(Database& db, const Layout& layout, const Author& author,
                         const std::optional<Expected>& expected, Reads reads,
                         const std::function<void(bool)>& change) {
  if (reads == Reads::locking || expected) db.execute(sql::serializable_next_transaction());
  Transaction transaction(db);
  check_expected(db, layout, expected);
  long long id = recorded(db, layout, author, change);
  transaction.commit();
  return id;
}

// Runs work, then undo (also when work throws; a failure of undo then
// means the connection is gone, which takes its locks along).
void undone_after(Database& db, const std::string& undo, const std::function<void()>& work) {
  try {
    work();
  } catch (...) {
    try {
      db.execute(undo);
    } catch (const Error&) {
    }
    throw;
  }
  db.execute(undo);
}

long long under_locks(Database& db, const Layout& layout, const Author& author,
                      const std::optional<Expected>& expected,
                      const std::function<void(bool)>& change) {
  if (db.number(sql::take_edit_lock(db.quote(db.name()), kEditLockWait)) != 1) {
    throw Error(ErrorKind::database_unavailable, "another edit took too long; try again");
  }
  long long id = 0;
  undone_after(db, sql::release_edit_lock(db.quote(db.name())), [&] {
    check_expected(db, layout, expected);
    id = recorded(db, layout, author, change);
  });
  return id;
}

}  // namespace

long long run_edit(Database& db, const Layout& layout, const Author& author,
                   const std::optional<Expected>& expected, Reads reads,
                   const std::function<void(bool)>& change) {
  name_author(db, author);
  const bool transactional = transactional_now(db, layout);
  for (int attempt = 1;; ++attempt) {
    try {
      if (transactional) return in_transaction(db, layout, author, expected, reads, change);
      return under_locks(db, layout, author, expected, change);
    } catch (const Error& error) {
      bool conflict =
          error.kind() == ErrorKind::database_refused && settings::lock_conflict(db.failure_code());
      if (!conflict) throw;
      // Other edits in the way, as when the edit lock is not had in time:
      // asking again later may well succeed.
      if (attempt >= settings::kLockConflictAttempts) {
        throw Error(ErrorKind::database_unavailable,
                    std::string("another edit took too long; try again (") + error.what() + ")");
      }
      settings::pause_after_lock_conflict(attempt);
    }
  }
}

}  // namespace ontologie
