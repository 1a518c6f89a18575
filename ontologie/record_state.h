// What the record's calls (change.cpp, record.cpp) share: whether the
// record is there, and writing an entry.
#ifndef ONTOLOGIE_ONTOLOGIE_RECORD_STATE_H_
#define ONTOLOGIE_ONTOLOGIE_RECORD_STATE_H_

#include "ontologie/database.h"
#include "ontologie/history.h"
#include "ontologie/layout.h"

namespace ontologie {

struct RecordPresence {
  bool tables = false;  // both of the record's tables exist
  // And a recording trigger is on each of termy and relacje; for an
  // account that may not see triggers (visible false), as the record's
  // latest enable or disable entry says.
  bool triggers = false;
  bool visible = true;
};
RecordPresence record_presence(Database& db, const Layout& layout);

// Whether the record keeps its texts as utf8mb4 text, as older versions
// made it, rather than as bytes (history enable makes them bytes).
bool old_record_texts(Database& db);

// Writes an entry (at this moment, with the session's program and account)
// and returns its number.
long long write_entry(Database& db, const ChangeNote& note);

void store_counts(Database& db, long long id, const ChangeCounts& counts);

}  // namespace ontologie

#endif  // ONTOLOGIE_ONTOLOGIE_RECORD_STATE_H_
