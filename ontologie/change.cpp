/*
 * Groups the writes made during the life of a Change under one entry of the change record and
 * settles the entry's row counts at the end. The constructor opens the unit of work (a
 * transaction, or a named lock when the tables are not both transactional) and, if the recording
 * triggers are on, writes the entry and sets the connection's entry variable. The caller then
 * makes its writes on the same connection and calls commit(). Without that call, the destructor
 * runs finish(). An id_ of 0 means nothing is being recorded, and both endings then skip the
 * entry's steps.
 */
#include <cstdint>
#include <string>

#include "ontologie/error.h"
#include "ontologie/history.h"
#include "ontologie/history_statements.h"
#include "ontologie/record_state.h"
#include "ontologie/statements.h"

namespace ontologie {

namespace {

std::string quoted_or_null(Database& db, const std::string& text) {
  return text.empty() ? "NULL" : db.quote(text);
}

}  // namespace

RecordPresence record_presence(Database& db, const Layout& layout) {
  RecordPresence presence;
  presence.tables = db.number(sql::record_table_count()) == 2;
  if (!presence.tables) return presence;
  presence.visible = db.number(sql::trigger_right_count(layout)) > 0;
  if (!presence.visible) {
    // With the triggers out of sight, the record itself answers: they count as on when the latest
    // "enable" is above the latest "disable", so 7 against 4 gives true and equal values give
    // false.
    presence.triggers = db.number(sql::latest_kind_at_or_before("enable", INT64_MAX)) >
                        db.number(sql::latest_kind_at_or_before("disable", INT64_MAX));
    return presence;
  }
  bool on_terms = false, on_relations = false;
  db.each_row(sql::record_triggers_present(), [&](const Row& row) {
    if (row.text(1) == layout.terms) on_terms = true;
    if (row.text(1) == layout.relations) on_relations = true;
  });
  // A trigger on just one of the two tables does not count, since changes to the other would go
  // unrecorded.
  presence.triggers = on_terms && on_relations;
  return presence;
}

const char* change_kind_name(ChangeKind kind) {
  switch (kind) {
    case ChangeKind::edit:
      return "edit";
    case ChangeKind::import:
      return "import";
    case ChangeKind::sync:
      return "sync";
    case ChangeKind::revert:
      return "revert";
    case ChangeKind::restore:
      return "restore";
    case ChangeKind::enable:
      return "enable";
    case ChangeKind::disable:
      return "disable";
  }
  return "edit";
}

// Actions that return no row keep the count ChangeCounts starts with, and an unknown action is
// ignored.
ChangeCounts count_entry_rows(Database& db, long long id) {
  ChangeCounts counts;
  db.each_row(sql::entry_row_counts(id), [&counts](const Row& row) {
    std::string_view action = row.text(0);
    long long n = row.number(1);
    if (action == "add_term") counts.terms_added = n;
    if (action == "remove_term") counts.terms_removed = n;
    if (action == "rename_term") counts.terms_renamed = n;
    if (action == "add_relation") counts.relations_added = n;
    if (action == "remove_relation") counts.relations_removed = n;
  });
  return counts;
}

void store_counts(Database& db, long long id, const ChangeCounts& counts) {
  // Passed by position, so this order must agree with the one sql::store_entry_counts expects.
  const long long values[5] = {counts.terms_added, counts.terms_removed, counts.terms_renamed,
                               counts.relations_added, counts.relations_removed};
  db.execute(sql::store_entry_counts(id, values));
}

long long write_entry(Database& db, const ChangeNote& note) {
  db.execute(sql::insert_entry(std::string("'") + change_kind_name(note.kind) + "'",
                               quoted_or_null(db, note.person), quoted_or_null(db, note.source),
                               note.target > 0 ? std::to_string(note.target) : "NULL"));
  // Holds per connection, so no other insert may come between.
  return db.number("SELECT LAST_INSERT_ID()");
}

// Seconds a writer on tables without transactions waits for another.
const int kWritersLockWait = 10;

void take_writers_lock(Database& db) {
  // The lock is named after the database, so writers to different databases do not wait for each
  // other.
  if (db.number(sql::take_edit_lock(db.quote(db.name()), kWritersLockWait)) != 1)
    throw Error(ErrorKind::database_unavailable, "another change took too long; try again");
}

void release_writers_lock(Database& db) { db.number(sql::release_edit_lock(db.quote(db.name()))); }

Change::Change(Database& db, const Layout& layout, const ChangeNote& note, Unit unit)
    : db_(db), unit_(unit) {
  transactional_ = db.number(sql::transactional_table_count(layout)) == 2;
  RecordPresence presence = record_presence(db, layout);
  if (unit_ == Unit::own) {
    if (transactional_)
      db.begin();
    else
      take_writers_lock(db);
  }
  if (!presence.triggers) return;
  try {
    id_ = write_entry(db, note);
    db.execute(sql::open_entry_variable());
  } catch (const Error&) {
    // A constructor that throws gets no destructor call, so the rollback or unlocking has to
    // happen here.
    finish();
    throw;
  }
}

ChangeCounts Change::commit() {
  ChangeCounts counts;
  if (id_ != 0) {
    // Counted and stored before the commit, so that in a transaction the counts become visible
    // together with the rows.
    counts = count_entry_rows(db_, id_);
    store_counts(db_, id_, counts);
    db_.execute(sql::clear_entry_variable());
  }
  if (unit_ == Unit::callers) {
    done_ = true;
    return counts;
  }
  if (transactional_)
    db_.commit();
  else
    release_writers_lock(db_);
  // Set only once the commit has succeeded; if it throws, the destructor still runs finish().
  done_ = true;
  return counts;
}

// Ends an entry that was not committed: a transaction rolls back with its
// entry (the caller's, when it holds it); on MyISAM what was written
// stays, and the entry says how much.
void Change::finish() {
  try {
    if (transactional_ && unit_ == Unit::own) {
      db_.rollback();
    } else if (!transactional_ && id_ != 0) {
      store_counts(db_, id_, count_entry_rows(db_, id_));
    }
  } catch (const Error&) {
    // The connection is gone; the database ends the transaction itself.
  }
  // A separate try, so that a failure above does not skip clearing the variable or releasing the
  // lock.
  try {
    if (id_ != 0) db_.execute(sql::clear_entry_variable());
    if (!transactional_ && unit_ == Unit::own) release_writers_lock(db_);
  } catch (const Error&) {
    // The connection is gone, and its lock and variables with it.
  }
}

Change::~Change() {
  if (!done_) finish();
}

void act_for(Database& db, const std::string& person) {
  db.execute(sql::set_person_variable(quoted_or_null(db, person)));
}

}  // namespace ontologie
