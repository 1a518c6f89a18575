// The statements of the record of changes (history.h): its two tables, the
// triggers that write it and guard it, and what the library itself writes
// and reads there. Values from outside come in already quoted by
// Database::quote; identifiers are numbers.
#ifndef ONTOLOGIE_ONTOLOGIE_HISTORY_STATEMENTS_H_
#define ONTOLOGIE_ONTOLOGIE_HISTORY_STATEMENTS_H_

#include <cstddef>
#include <string>
#include <vector>

#include "ontologie/layout.h"

namespace ontologie::sql {

// The record's tables by name.
inline constexpr char kChanges[] = "ontologie_changes";
inline constexpr char kChangeRows[] = "ontologie_change_rows";

// CREATE TABLE IF NOT EXISTS for the record's two tables.
std::vector<std::string> create_record_tables();

// A record made by an older version keeps its texts as utf8mb4 text, into
// which each term was converted from its column's character set. The type
// of the record's text columns ("varbinary" for bytes); the layout's term
// column's character set (NULL for bytes); and the statement that makes
// the texts of that character set (each text converted back to it), or
// with an empty name, bytes as they are.
std::string record_text_type();
std::string term_character_set(const Layout& layout);
std::string record_texts_as(const std::string& character_set);
// How many rows hold a text that character_set cannot give back as it is.
std::string texts_lost_as(const std::string& character_set);

struct Trigger {
  std::string name;
  std::string table;
  std::string body;  // as information_schema.TRIGGERS shows it (ACTION_STATEMENT)
  std::string head;  // "CREATE TRIGGER name BEFORE|AFTER EVENT ON table FOR EACH ROW "
  std::string create() const { return head + body; }
};

// The triggers on termy and relacje that write the record. With
// takes_relations (relacje's foreign keys delete a removed term's
// relations by cascade, which fires no trigger) the removal of a term
// first removes its relations itself, so that each is recorded.
std::vector<Trigger> record_triggers(const Layout& layout, bool takes_relations);
// The triggers on the record's own tables that refuse to change what it
// holds (only an entry's counts may be filled in, once).
std::vector<Trigger> guard_triggers();
// The name that every trigger of the record starts with.
inline constexpr char kTriggerPrefix[] = "ontologie_record_";

std::string drop_trigger(const std::string& name);
// Name, table and ACTION_STATEMENT of the record's triggers in the database.
std::string record_triggers_present();
// How many grants give the session's account the TRIGGER right on the
// layout's terms (globally, on the database or a pattern that names it, or
// on the table): without it, information_schema shows it no trigger.
std::string trigger_right_count(const Layout& layout);
// Whether the layout's relations have a foreign key that deletes by cascade.
std::string cascading_relation_keys(const Layout& layout);
// How many of the record's two tables exist.
std::string record_table_count();

// Entries. kind is an ENUM value quoted, or "NULL"; person, source quoted
// or "NULL"; target a number or "NULL".
std::string insert_entry(const std::string& kind, const std::string& person,
                         const std::string& source, const std::string& target);
std::string open_entry_variable();  // @ontologie_change = LAST_INSERT_ID()
std::string clear_entry_variable();
std::string set_person_variable(const std::string& quoted_person_or_null);
// action, count of the rows of entry id.
std::string entry_row_counts(long long id);
// Stores the counts of entry id (terms added, removed, renamed; relations
// added, removed).
std::string store_entry_counts(long long id, const long long counts[5]);

// The baseline of an enable: a row "start" (the record starts again from
// nothing), then every stored term and relation, as rows of entry id. The
// relations' texts come from termy joined twice.
std::string start_row(long long id);
std::string baseline_terms(const Layout& layout, long long id);
std::string baseline_relations(const Layout& layout, long long id);

// Write locks on both tables and, with_record, the record, with termy also
// readable as g and s and relacje as r: for the baseline of an enable on
// MyISAM tables, which writes the record itself rather than by triggers.
std::string lock_for_change(const Layout& layout, bool with_record);

// The latest entry of a kind ('enable', 'disable'): id and time.
std::string latest_entry_of_kind(const char* kind);

// Reading (changes.cpp). The columns of an entry, in this order: id, at
// (as "YYYY-MM-DDTHH:MM:SSZ"), program, account, person, kind, source,
// target, the five counts (NULL when not stored).
std::string entry_columns();
// Entries newest first, those before `before` (0: all), after since_id,
// at or after since_time (quoted or empty), by whom (quoted or empty), with
// a row naming term (quoted or empty); at most limit.
std::string entries_page(long long before, long long since_id, const std::string& since_time,
                         const std::string& by, const std::string& term, std::size_t limit);
std::string entry_by_id(long long id);
// The columns of a row, in this order: change_id, action, term_id, term,
// other_id, other_term.
// The first `limit` rows of each of the entries ids, by entry and order.
std::string first_rows(const std::vector<long long>& ids, std::size_t limit);
// How many rows each of the entries ids has, by action.
std::string row_counts(const std::vector<long long>& ids);
std::string all_rows(long long id);
// The number of the latest row that adds, removes or renames away the text
// (quoted), or with as_new_text that renames to it; and a row by number.
std::string latest_term_row(const std::string& text, bool as_new_text);
std::string row_by_id(long long id);
// The stored texts among a list ('a','b') of quoted texts.
std::string terms_in(const Layout& layout, const std::string& quoted_list);

// Replay (record_replay.cpp): the latest entry of kind at or before upto,
// or after `after` and before `before`; the start row of entry id; the rows
// from row first of the entries up to upto, in order (id, change_id,
// action, term_id, term, other_id, other_term).
std::string latest_kind_at_or_before(const char* kind, long long upto);
std::string kind_between(const char* kind, long long after, long long before);
std::string start_row_of(long long id);
std::string replay_rows(long long first, long long upto);
std::string last_entry();
// A consistent view of both tables and the record, for reading.
std::string consistent_snapshot();
std::string lock_for_reading(const Layout& layout);

// Steps of a revert, a return or a sync (table_ops.cpp): terms by a list
// "(1,2)" of identifiers, relations by a list "(1,2),(3,4)" of pairs.
std::string delete_terms_by_id(const Layout& layout, const std::string& id_list);
std::string delete_relation_pairs(const Layout& layout, const std::string& pair_list);

}  // namespace ontologie::sql

#endif  // ONTOLOGIE_ONTOLOGIE_HISTORY_STATEMENTS_H_
