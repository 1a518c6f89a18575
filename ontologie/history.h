// The record of changes, and how a writer takes part in it.
//
// The record lives beside termy and relacje, in the same database, in two
// tables: ontologie_changes, one row for each entry (when, in UTC; the
// program; the database account, as USER() gives it; the person, when one
// is known; what kind of change the writer said it was; for an import or a
// sync the file's name; for a revert the entry it undoes), and
// ontologie_change_rows, one row for each row of termy or relacje that
// changed (add_term, remove_term, rename_term, add_relation,
// remove_relation, with the identifiers and the texts as they were: a
// relation keeps the texts of both its terms; and start, where the record
// starts from nothing, followed by everything stored then), numbered in the
// order the database made them. Triggers on termy and relacje write it, within the
// statement that changes the row (on InnoDB tables, in its transaction), so
// that every writer is recorded without doing anything: the server,
// ontcomm, ontologie import, the web service and anyone's own SQL. Triggers
// on the record's own tables refuse to change or delete what it holds.
//
// What a writer may add is who it is and which of its changes make one
// entry, through variables of its session that the triggers read:
//  - @ontologie_program: the program's name ("server", "ontcomm",
//    "ontologie", "ontologie serve"). Every program of the system sets it
//    in the statement that starts its sessions (settings::session_statement,
//    settings::ConnectOptions::program); own SQL leaves it NULL, and the
//    database account alone says who it was.
//  - @ontologie_user: the person a program acts for (the web's user), for
//    the entries that the triggers open themselves (act_for below). A
//    Change names its person in its entry instead.
//  - @ontologie_change: the entry that every change of the session joins
//    while it is set. Change sets and clears it; nothing else should.
//  - @ontologie_change_scope = 'connection': every change of the session
//    that no Change holds joins one entry, opened by its first change. The
//    server and ontcomm set it, as each of their connections carries one
//    command: a remterm's deletions of the relations and of the term are
//    one entry.
// Without a Change or that scope, each statement that changes rows is an
// entry of its own.
//
// These variables name a writer; they prove nothing. The account is what
// the database vouches for.
#ifndef ONTOLOGIE_ONTOLOGIE_HISTORY_H_
#define ONTOLOGIE_ONTOLOGIE_HISTORY_H_

#include <string>
#include <vector>

#include "ontologie/database.h"
#include "ontologie/layout.h"

namespace ontologie {

// What kind of change an entry is, as its writer says. Entries that the
// triggers open (a command of the server or the tool, own SQL) say none.
enum class ChangeKind {
  edit,     // a change made through the library (the web's editing)
  import,   // ontologie import: the rows of one file
  sync,     // ontologie import --sync: what made the tables equal a file
  revert,   // undoes one entry (target)
  restore,  // returns the ontology to how it was after an entry (target)
  enable,   // the record starts (again): its rows are everything stored then
  disable,  // the record stops
};

// "edit", "import", ... as the record spells them.
const char* change_kind_name(ChangeKind kind);

// What a Change says of itself in its entry.
struct ChangeNote {
  ChangeKind kind = ChangeKind::edit;
  std::string person;    // who acts (the web's user); empty: nobody beyond the account
  std::string source;    // the file of an import or a sync; empty: none
  long long target = 0;  // the entry a revert undoes or a restore returns to; 0: none
};

// The counts of an entry's rows.
struct ChangeCounts {
  long long terms_added = 0, terms_removed = 0, terms_renamed = 0;
  long long relations_added = 0, relations_removed = 0;
};

// Who makes a Change one unit: the Change itself, or its caller.
enum class Unit {
  // The Change begins a transaction on InnoDB tables, and on MyISAM ones
  // takes the named lock of the library's writers (writers_lock), and
  // commits, rolls back or releases it.
  own,
  // The caller has begun the transaction, or holds that lock, and ends it;
  // the Change only opens and closes the entry within it.
  callers,
};

// One entry in the record: every change made on db between the
// constructor and commit() is one entry, whatever the statements. It also
// makes them one unit (Unit::own): on InnoDB tables (the server's) one
// transaction, which the destructor rolls back unless committed, entry and
// all; on MyISAM tables (the tool's), which have no transactions, the
// named lock that keeps the library's other writers (edits, imports,
// reverts) out meanwhile, and what it wrote before a failure stays,
// recorded in its entry. Programs that take no such lock (ontcomm, own
// SQL) may still write between its statements there, and readers see its
// rows as they come. Where the record is off (history enable was never
// run, or its triggers are gone) the same transaction or lock holds, and
// no entry is written. One Change at a time on a Database.
//
// Not LOCK TABLES on MyISAM: MariaDB 10.11 refuses a write under it whose
// trigger writes a table that several sessions have had open (error 1442),
// as the record's tables are on any busy service.
class Change {
 public:
  // Raises Error database_refused or database_unavailable when the
  // database refuses or is away, and database_unavailable when another
  // writer holds the lock for longer than a few seconds.
  Change(Database& db, const Layout& layout, const ChangeNote& note, Unit unit = Unit::own);
  ~Change();
  Change(const Change&) = delete;
  Change& operator=(const Change&) = delete;

  // The entry's number, or 0 when the record is off.
  long long id() const { return id_; }
  // Whether the tables take transactions (all or nothing).
  bool transactional() const { return transactional_; }

  // Ends the entry: its counts are stored with it, and (Unit::own) the
  // transaction is committed or the lock released. Returns the counts.
  ChangeCounts commit();

 private:
  void finish();

  Database& db_;
  Unit unit_;
  long long id_ = 0;
  bool transactional_ = false;
  bool done_ = false;
};

// Takes the named lock of the library's writers on db (tables without
// transactions), waiting a few seconds at most; raises Error
// database_unavailable when another writer keeps it longer.
void take_writers_lock(Database& db);
void release_writers_lock(Database& db);

// The counts of entry id, from its rows.
ChangeCounts count_entry_rows(Database& db, long long id);

// Names the person for whom the later changes of db that no Change holds
// are made (@ontologie_user); empty names nobody again.
void act_for(Database& db, const std::string& person);

// Whether the record is kept, and since when.
struct RecordStatus {
  enum class State {
    absent,  // the record's tables do not exist: history enable was never run
    on,      // every trigger is in place
    off,     // the triggers are gone: history disable, or the tables were made anew
    broken,  // some triggers are missing or differ from what enable makes
  };
  State state = State::absent;
  long long since_entry = 0;          // on: the enable entry; off: the disable entry, 0 if none
  std::string since;                  // that entry's time, "YYYY-MM-DDTHH:MM:SSZ"; empty if none
  std::vector<std::string> problems;  // broken: "trigger NAME is missing", "... differs"
};
// An account without the TRIGGER right sees no trigger: for it, the state
// is what the record's latest enable or disable entry says, with no
// problems.
RecordStatus record_status(Database& db, const Layout& layout);

// What check says of the record, one line each, "history: ...": that it is
// off (since when, or that its triggers went without an entry saying so),
// that a trigger is missing or differs, and every way in which the tables
// differ from what the record's rows, replayed, make of them (rows written
// past the record, or the record's own rows changed). Nothing where the
// record was never started.
std::vector<std::string> record_findings(Database& db, const Layout& layout);

// Starts the record on the layout's tables: creates the record's tables
// when missing, puts every trigger in place (again), and writes an entry
// of kind enable whose rows are every term and relation stored, in the
// same moment (under write locks on MyISAM, in a serializable transaction
// on InnoDB), so that the record from there on accounts for the tables.
// Returns that entry's number. Needs the TRIGGER and CREATE rights, and on
// a server that logs binary, SUPER or log_bin_trust_function_creators.
long long enable_record(Database& db, const Layout& layout, const std::string& person);

// Stops the record: removes the triggers on termy and relacje and writes
// an entry of kind disable. The record's rows stay. Returns the entry's
// number, or 0 when the record was not on.
long long disable_record(Database& db, const Layout& layout, const std::string& person);

}  // namespace ontologie

#endif  // ONTOLOGIE_ONTOLOGIE_HISTORY_H_
