// Reading the record of changes (history.h): its entries newest first, a
// page at a time by key, filtered by term, time and writer, and what the
// record says of a term that is no longer stored.
#ifndef ONTOLOGIE_ONTOLOGIE_CHANGES_H_
#define ONTOLOGIE_ONTOLOGIE_CHANGES_H_

#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ontologie/database.h"
#include "ontologie/history.h"
#include "ontologie/layout.h"

namespace ontologie {

// One changed row, as the record holds it.
struct ChangeRow {
  std::string action;      // add_term, remove_term, rename_term, add_relation, remove_relation
  long long term_id = 0;   // the term's identifier; a relation's general term's
  std::string term;        // its text (a rename: the old one)
  long long other_id = 0;  // a relation's specific term's identifier; 0 for a term's row
  std::string other_term;  // its text; a rename: the new text
  bool term_known = true;  // false: the record has no text (a relation to a missing term)
  bool other_known = true;
};

struct ChangeEntry {
  long long id = 0;
  std::string at;       // UTC, "YYYY-MM-DDTHH:MM:SSZ"
  std::string program;  // empty: not named (own SQL)
  std::string account;  // user@host, as the database knew the session
  std::string person;   // empty: none named
  std::string kind;     // change_kind_name, or empty: not said (a command, own SQL)
  std::string source;   // the file of an import or a sync
  long long target = 0;
  ChangeCounts counts;
  std::vector<ChangeRow> rows;  // the first rows, in order
  long long more_rows = 0;      // how many rows follow those
  // What the entry did in a line (describe_entry of change_text.h), from
  // its one row when it has one, however few rows were asked for.
  std::string summary;

  // The person, else the account: who to name for the entry.
  const std::string& who() const { return person.empty() ? account : person; }
  long long row_count() const;
};

struct ChangeFilter {
  std::string term;        // entries with a row naming this text (either side, old or new)
  long long since_id = 0;  // entries after this one
  std::string since_time;  // entries made at or after this time (parse_since)
  std::string by;          // person, account (whole or its user name) or program
  long long before = 0;    // entries before this one: the page after a page; 0: the newest
  std::size_t limit = 50;  // entries of a page, at most 1000
  std::size_t rows = 10;   // rows of each entry given with it
};

struct ChangePage {
  std::vector<ChangeEntry> entries;  // newest first
  long long next_before = 0;         // before of the next page; 0 when this is the last
};

// What --since and ?since= take: an entry's number, or a UTC time
// "YYYY-MM-DD", "YYYY-MM-DDTHH:MM" or "YYYY-MM-DDTHH:MM:SS" (a blank for
// the T, and a Z after it, also do). Sets since_id or since_time ("YYYY-MM-DD
// HH:MM:SS") of filter; raises Error bad_input for anything else.
void parse_since(const std::string& text, ChangeFilter& filter);

// A page of entries that pass filter, newest first. Raises Error
// not_found when the record does not exist (history enable never ran).
ChangePage list_changes(Database& db, const ChangeFilter& filter);

// Entry id with its first row_limit rows; Error not_found when there is none.
ChangeEntry change_entry(Database& db, long long id, std::size_t row_limit);

// Every row of entry id, in order, one at a time.
void each_change_row(Database& db, long long id,
                     const std::function<void(const ChangeRow&)>& visit);

// The entry that last removed the term text, when the record holds one
// and the term has not been added again since: what a page says instead of
// a bare "not found". Only the entry's id, time, who and kind are filled.
std::optional<ChangeEntry> term_removal(Database& db, const std::string& text);

// The latest row that adds, removes or renames the text (to it or away
// from it), with its entry's number; none when the record holds none.
std::optional<std::pair<long long, ChangeRow>> latest_row_of(Database& db, const std::string& text);

// Those of texts that are stored as terms now, byte for byte; for marking
// the terms of old entries that are gone.
std::set<std::string> stored_among(Database& db, const Layout& layout,
                                   const std::vector<std::string>& texts);

// Whether the record's tables exist.
bool record_exists(Database& db);

}  // namespace ontologie

#endif  // ONTOLOGIE_ONTOLOGIE_CHANGES_H_
