// What check finds amiss with the record of changes.
#include <string>
#include <vector>

#include "ontologie/error.h"
#include "ontologie/history.h"
#include "ontologie/history_statements.h"
#include "ontologie/import_writer.h"
#include "ontologie/record_replay.h"
#include "ontologie/statements.h"

namespace ontologie {

namespace {

const std::size_t kDifferencesShown = 20;

struct States {
  OntologyState recorded, stored;
};

// The record and the tables read as of one moment: in one snapshot on
// InnoDB tables, under read locks on MyISAM ones. An account that may not
// lock (the pages' own, which may only read) reads them one after the
// other, where a write between the two would show as a difference.
bool lock_for_reading(Database& db, const Layout& layout) {
  try {
    db.execute(sql::lock_for_reading(layout));
    return true;
  } catch (const Error& failure) {
    if (failure.kind() != ErrorKind::database_refused) throw;
    return false;
  }
}

States read_both(Database& db, const Layout& layout) {
  States states;
  const bool transactional = transactional_tables(db, layout);
  bool locked = false;
  if (transactional)
    db.execute(sql::consistent_snapshot());
  else
    locked = lock_for_reading(db, layout);
  auto end = [&] {
    if (transactional)
      db.execute("COMMIT");
    else if (locked)
      db.execute(sql::unlock_tables());
  };
  try {
    states.recorded = recorded_state(db, 0);
    states.stored = stored_state(db, layout);
  } catch (const Error&) {
    try {
      end();
    } catch (const Error&) {
      // The connection is gone, and its transaction or locks with it.
    }
    throw;
  }
  end();
  return states;
}

}  // namespace

std::vector<std::string> record_findings(Database& db, const Layout& layout) {
  RecordStatus status = record_status(db, layout);
  std::vector<std::string> findings;
  if (status.state == RecordStatus::State::absent) return findings;
  if (status.state == RecordStatus::State::off) {
    findings.push_back(status.since_entry != 0
                           ? "history: the record is off since " + status.since + " (entry " +
                                 std::to_string(status.since_entry) + ")"
                           : "history: the record is off: its triggers are gone without an "
                             "entry saying so");
  }
  for (const std::string& problem : status.problems) findings.push_back("history: " + problem);
  if (status.state == RecordStatus::State::off) return findings;
  try {
    States states = read_both(db, layout);
    for (const std::string& misfit : states.recorded.misfits)
      findings.push_back("history: " + misfit);
    for (const std::string& line :
         state_differences(states.recorded, states.stored, kDifferencesShown)) {
      findings.push_back("history: " + line);
    }
  } catch (const Error& failure) {
    if (failure.kind() != ErrorKind::not_found && failure.kind() != ErrorKind::conflict) throw;
    findings.push_back(std::string("history: ") + failure.what());
  }
  return findings;
}

}  // namespace ontologie
