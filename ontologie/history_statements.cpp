/*
 * Builds the SQL text of the record of changes: its tables, the triggers that fill and guard it,
 * and the statements that open, count, list and replay entries. Nothing here runs a statement;
 * callers do, and the order is theirs to keep: insert_entry, then open_entry_variable on the same
 * session, the changes, the counts, then clear_entry_variable. Triggers and library meet only in
 * the session's @ontologie variables and the two record tables. String arguments go into the text
 * as they are, so values must come already quoted as SQL.
 */
#include "ontologie/history_statements.h"

namespace ontologie::sql {

namespace {

// Terms are bytes, whatever the term column's character set: kept as they
// are, compared byte for byte. As many bytes as 255 characters of UTF-8.
const char kTextColumn[] = "VARBINARY(1020)";

// Makes a std::string of the first piece, since + cannot join two character pointers.
std::string s(const char* text) { return text; }

// The start of every recording trigger: the entry that this row joins.
// An entry that the library opened (@ontologie_change) is taken as it is.
// Otherwise the first row of each statement opens one, unless the session
// keeps one entry per connection and its entry, opened under that scope,
// is still there (a statement that failed takes the entry it opened back
// with it).
std::string entry_prologue() {
  // Few statements: each one that a trigger runs costs more than its
  // conditions do, and the server's every command goes through this.
  return s("IF @ontologie_change IS NULL AND NOT (@ontologie_auto_at <=> NOW(6) + 0) THEN\n") +
         "  IF NOT (@ontologie_change_scope <=> 'connection' AND @ontologie_auto_scope <=> "
         "'connection' AND EXISTS (SELECT 1 FROM " +
         kChanges +
         " WHERE id = @ontologie_auto_change)) THEN\n"
         "    INSERT INTO " +
         kChanges +
         " (at, program, account, person) VALUES (UTC_TIMESTAMP(6), @ontologie_program, USER(), "
         "@ontologie_user);\n"
         "    SET @ontologie_auto_change = LAST_INSERT_ID(), @ontologie_auto_scope = "
         "@ontologie_change_scope, @ontologie_auto_at = NOW(6) + 0;\n"
         "  ELSE\n"
         "    SET @ontologie_auto_at = NOW(6) + 0;\n"
         "  END IF;\n"
         "END IF;\n";
}

// One row of the record; the values are expressions over NEW and OLD.
std::string record_row(const char* action, const std::string& term_id, const std::string& term,
                       const std::string& other_id, const std::string& other_term) {
  // Must run after entry_prologue, which sees to it that one of the two variables names an entry.
  // Only the action is quoted here; the other arguments are SQL expressions, so "NULL" stores a
  // null.
  return s("INSERT INTO ") + kChangeRows +
         " (change_id, action, term_id, term, other_id, other_term) VALUES "
         "(IFNULL(@ontologie_change, @ontologie_auto_change), '" +
         action + "', " + term_id + ", " + term + ", " + other_id + ", " + other_term + ");\n";
}

// Gives NULL when no term has that identifier, so a relation's row must be recorded while both its
// terms are still stored.
std::string text_of(const Layout& layout, const std::string& id) {
  return s("(SELECT ") + layout.term + " FROM " + layout.terms + " WHERE " + layout.term_id +
         " = " + id + ")";
}

// row is "NEW" or "OLD": an insert trigger has only NEW, a delete trigger only OLD.
std::string term_row(const Layout& layout, const char* action, const char* row) {
  return record_row(action, s(row) + "." + layout.term_id, s(row) + "." + layout.term, "NULL",
                    "NULL");
}

// The general term goes into term_id and term, the specific one into other_id and other_term, the
// same order as in baseline_relations. Identifiers come from the row, but the texts are looked up
// in the terms table as it stands when the trigger runs.
std::string relation_row(const Layout& layout, const char* action, const char* row) {
  std::string general = s(row) + "." + layout.general;
  std::string specific = s(row) + "." + layout.specific;
  return record_row(action, general, text_of(layout, general), specific, text_of(layout, specific));
}

// Each statement inside must bring its own semicolon.
std::string block(const std::string& inside) { return "BEGIN\n" + inside + "END"; }

// The last field stops short of the body, which is kept apart in the third. The shared name prefix
// is what record_triggers_present searches for.
Trigger trigger(const std::string& name, const char* timing, const char* event, const char* table,
                const std::string& body) {
  std::string full = s(kTriggerPrefix) + name;
  return {
      full, table, body,
      "CREATE TRIGGER " + full + " " + timing + " " + event + " ON " + table + " FOR EACH ROW "};
}

// An update is a rename while the identifier stays; else the old row goes
// and the new one comes. Texts compare byte for byte, whatever the
// column's collation.
std::string term_update(const Layout& layout) {
  // For a rename both identifiers are equal, term holds the old text and other_term the new one;
  // latest_term_row relies on that.
  std::string old_id = s("OLD.") + layout.term_id, new_id = s("NEW.") + layout.term_id;
  std::string old_text = s("OLD.") + layout.term, new_text = s("NEW.") + layout.term;
  // The outer test keeps an update that changes nothing from opening an entry. Changing 7 'cat' to
  // 7 'Cat' fails the byte comparison, keeps the identifier and gives one rename_term; changing 7
  // to 8 gives remove_term and add_term. With = instead of <=>, a NULL on either side would make
  // the condition NULL and the change would go unrecorded.
  return block("IF NOT (" + old_id + " <=> " + new_id + " AND BINARY " + old_text + " <=> BINARY " +
               new_text + ") THEN\n" + entry_prologue() + "IF " + old_id + " <=> " + new_id +
               " THEN\n" + record_row("rename_term", old_id, old_text, new_id, new_text) +
               "ELSE\n" + term_row(layout, "remove_term", "OLD") +
               term_row(layout, "add_term", "NEW") + "END IF;\nEND IF;\n");
}

// A relation has no rename: changing the pair (3, 5) to (3, 6) records the removal of the first
// and the addition of the second, both in one entry because a single prologue precedes them.
std::string relation_update(const Layout& layout) {
  std::string same = s("OLD.") + layout.general + " <=> NEW." + layout.general + " AND OLD." +
                     layout.specific + " <=> NEW." + layout.specific;
  return block("IF NOT (" + same + ") THEN\n" + entry_prologue() +
               relation_row(layout, "remove_relation", "OLD") +
               relation_row(layout, "add_relation", "NEW") + "END IF;\n");
}

// Before a term goes, its relations go by a statement of their own, each
// recorded by relacje's trigger while the term's text is still there.
std::string take_relations(const Layout& layout) {
  // The OR takes the term at either end of a relation. Once the term is gone, text_of would find
  // nothing and the record would hold NULL for its text.
  return block(s("DELETE FROM ") + layout.relations + " WHERE " + layout.general + " = OLD." +
               layout.term_id + " OR " + layout.specific + " = OLD." + layout.term_id + ";\n");
}

// Ends without a semicolon, which the callers add. SQLSTATE 45000 is the general user-raised
// error; in a BEFORE trigger it makes the statement fail before the row is touched.
std::string guard_message() {
  return "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'the record of changes keeps what it "
         "holds'";
}

// The order is that of the counts array in store_entry_counts: counts[0] is terms_added and
// counts[4] is relations_removed. The names must match the columns made in create_record_tables.
const char* const kCountColumns[] = {"terms_added", "terms_removed", "terms_renamed",
                                     "relations_added", "relations_removed"};

// Only the counts of an entry may change, and only from none.
std::string entry_update_guard() {
  std::string same;
  // Compared with <=> because person, kind, source and others may be NULL, and NULL must count as
  // unchanged.
  for (const char* column :
       {"id", "at", "program", "account", "person", "kind", "source", "target"}) {
    same += s(same.empty() ? "" : " AND ") + "OLD." + column + " <=> NEW." + column;
  }
  // A count may go from NULL to 3, or stay at 3; going from 3 to 4 or back to NULL makes the
  // condition false and raises the error.
  for (const char* column : kCountColumns) {
    same += s(" AND (OLD.") + column + " IS NULL OR OLD." + column + " <=> NEW." + column + ")";
  }
  return block("IF NOT (" + same + ") THEN\n" + guard_message() + ";\nEND IF;\n");
}

}  // namespace

// IF NOT EXISTS lets this run again, but leaves a table that is already there as it is. An action
// or kind that is to be written must stand in its ENUM. kind stays NULL for entries opened by
// triggers, and the five counts stay NULL until store_entry_counts fills them. The two text
// indexes serve entries_page and latest_term_row; change_id as their second column lets a page's
// upper bound narrow the search.
std::vector<std::string> create_record_tables() {
  return {s("CREATE TABLE IF NOT EXISTS ") + kChanges +
              " (\n"
              "  id BIGINT UNSIGNED NOT NULL AUTO_INCREMENT,\n"
              "  at DATETIME(6) NOT NULL,\n"
              "  program VARCHAR(64) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NULL,\n"
              "  account VARCHAR(400) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NOT NULL,\n"
              "  person VARCHAR(255) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NULL,\n"
              "  kind ENUM('edit','import','sync','revert','restore','enable','disable') NULL,\n"
              "  source VARCHAR(1024) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NULL,\n"
              "  target BIGINT UNSIGNED NULL,\n"
              "  terms_added BIGINT UNSIGNED NULL,\n"
              "  terms_removed BIGINT UNSIGNED NULL,\n"
              "  terms_renamed BIGINT UNSIGNED NULL,\n"
              "  relations_added BIGINT UNSIGNED NULL,\n"
              "  relations_removed BIGINT UNSIGNED NULL,\n"
              "  PRIMARY KEY (id),\n"
              "  KEY change_time (at)\n"
              ") ENGINE=InnoDB",
          s("CREATE TABLE IF NOT EXISTS ") + kChangeRows +
              " (\n"
              "  id BIGINT UNSIGNED NOT NULL AUTO_INCREMENT,\n"
              "  change_id BIGINT UNSIGNED NOT NULL,\n"
              "  action ENUM('add_term','remove_term','rename_term','add_relation',"
              "'remove_relation','start') NOT NULL,\n"
              "  term_id BIGINT NULL,\n"
              "  term " +
              kTextColumn +
              " NULL,\n"
              "  other_id BIGINT NULL,\n"
              "  other_term " +
              kTextColumn +
              " NULL,\n"
              "  PRIMARY KEY (id),\n"
              "  KEY change_rows (change_id),\n"
              "  KEY row_term (term, change_id),\n"
              "  KEY row_other_term (other_term, change_id)\n"
              ") ENGINE=InnoDB"};
}

// Looks at term alone, which also answers for other_term, because record_texts_as changes both
// together. The type is varbinary as the table is first made, and varchar once a character set has
// been given.
std::string record_text_type() {
  return s("SELECT DATA_TYPE FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND "
           "TABLE_NAME = '") +
         kChangeRows + "' AND COLUMN_NAME = 'term'";
}

// The answer is NULL for a column of bytes, which has no character set.
std::string term_character_set(const Layout& layout) {
  return s("SELECT CHARACTER_SET_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = "
           "DATABASE() AND TABLE_NAME = '") +
         layout.terms + "' AND COLUMN_NAME = '" + layout.term + "'";
}

// Counts the rows with a text whose bytes do not survive conversion into character_set and on into
// utf8mb4; 0 means that none would be lost. The name must not be empty, as it follows USING
// directly.
std::string texts_lost_as(const std::string& character_set) {
  std::string lost;
  for (const char* column : {"term", "other_term"}) {
    // A NULL other_term makes its comparison NULL, which neither counts the row nor hides a loss
    // in term, since true OR NULL is true.
    lost += s(lost.empty() ? "" : " OR ") + "BINARY " + column + " <> BINARY CONVERT(CONVERT(" +
            column + " USING " + character_set + ") USING utf8mb4)";
  }
  return s("SELECT COUNT(*) FROM ") + kChangeRows + " WHERE " + lost;
}

// An empty character_set brings back the column of bytes. Otherwise the collation's name is built
// from the set's: latin1 gives COLLATE latin1_bin, so that case and accents still tell texts
// apart. Both columns change in one statement and so cannot end up with different types.
std::string record_texts_as(const std::string& character_set) {
  std::string type = character_set.empty() ? s(kTextColumn)
                                           : "VARCHAR(255) CHARACTER SET " + character_set +
                                                 " COLLATE " + character_set + "_bin";
  return s("ALTER TABLE ") + kChangeRows + " MODIFY term " + type + " NULL, MODIFY other_term " +
         type + " NULL";
}

// These six run AFTER the row's change, so a row that could not be written is not recorded, and an
// identifier assigned by AUTO_INCREMENT is already known, which it is not in a BEFORE INSERT
// trigger.
std::vector<Trigger> record_triggers(const Layout& layout, bool takes_relations) {
  std::vector<Trigger> triggers = {
      trigger("term_added", "AFTER", "INSERT", layout.terms,
              block(entry_prologue() + term_row(layout, "add_term", "NEW"))),
      trigger("term_removed", "AFTER", "DELETE", layout.terms,
              block(entry_prologue() + term_row(layout, "remove_term", "OLD"))),
      trigger("term_changed", "AFTER", "UPDATE", layout.terms, term_update(layout)),
      trigger("relation_added", "AFTER", "INSERT", layout.relations,
              block(entry_prologue() + relation_row(layout, "add_relation", "NEW"))),
      trigger("relation_removed", "AFTER", "DELETE", layout.relations,
              block(entry_prologue() + relation_row(layout, "remove_relation", "OLD"))),
      trigger("relation_changed", "AFTER", "UPDATE", layout.relations, relation_update(layout)),
  };
  // Must be BEFORE: by the time an AFTER trigger runs, the term's text can no longer be looked up
  // for its relations.
  if (takes_relations) {
    triggers.push_back(
        trigger("term_takes_relations", "BEFORE", "DELETE", layout.terms, take_relations(layout)));
  }
  return triggers;
}

// Entries accept an update because their counts arrive last; rows accept none. ALTER TABLE fires
// no triggers, so record_texts_as still works with these in place.
std::vector<Trigger> guard_triggers() {
  std::string refuse = block(guard_message() + ";\n");
  return {trigger("entry_kept", "BEFORE", "UPDATE", kChanges, entry_update_guard()),
          trigger("entry_not_deleted", "BEFORE", "DELETE", kChanges, refuse),
          trigger("row_kept", "BEFORE", "UPDATE", kChangeRows, refuse),
          trigger("row_not_deleted", "BEFORE", "DELETE", kChangeRows, refuse)};
}

// name is the full name with its prefix, as trigger() makes it. IF EXISTS lets it run where the
// trigger is already gone.
std::string drop_trigger(const std::string& name) { return "DROP TRIGGER IF EXISTS " + name; }

// ACTION_STATEMENT is the stored body, to be compared with the one that record_triggers makes. No
// rows may also mean that the account lacks the right to see triggers, which trigger_right_count
// tells apart.
std::string record_triggers_present() {
  return s("SELECT TRIGGER_NAME, EVENT_OBJECT_TABLE, ACTION_STATEMENT FROM "
           "information_schema.TRIGGERS WHERE TRIGGER_SCHEMA = DATABASE() AND TRIGGER_NAME "
           "LIKE '") +
         kTriggerPrefix + "%'";
}

// Adds up the grants for the whole server, for the database and for the terms table; above 0 means
// that the account holds the right. The database's name stands left of LIKE because the grant is
// the pattern: a grant on `ontologie%` matches a database ontologie_test and counts 1.
std::string trigger_right_count(const Layout& layout) {
  // The views list the session's own grants only; a database's grant may
  // name a pattern such as `ontologie%`.
  return s("SELECT (SELECT COUNT(*) FROM information_schema.USER_PRIVILEGES WHERE "
           "PRIVILEGE_TYPE = 'TRIGGER') + (SELECT COUNT(*) FROM "
           "information_schema.SCHEMA_PRIVILEGES WHERE PRIVILEGE_TYPE = 'TRIGGER' AND DATABASE() "
           "LIKE TABLE_SCHEMA) + (SELECT COUNT(*) FROM information_schema.TABLE_PRIVILEGES WHERE "
           "PRIVILEGE_TYPE = 'TRIGGER' AND TABLE_SCHEMA = DATABASE() AND TABLE_NAME = '") +
         layout.terms + "')";
}

// Rows deleted by a foreign key's cascade fire no triggers, so where this is above 0 a term's
// relations would vanish unrecorded without the takes_relations trigger of record_triggers.
std::string cascading_relation_keys(const Layout& layout) {
  return s("SELECT COUNT(*) FROM information_schema.REFERENTIAL_CONSTRAINTS WHERE "
           "CONSTRAINT_SCHEMA = DATABASE() AND TABLE_NAME = '") +
         layout.relations + "' AND REFERENCED_TABLE_NAME = '" + layout.terms +
         "' AND DELETE_RULE = 'CASCADE'";
}

// 2 when both tables exist, 0 when neither does; 1 means that half of the record is there.
std::string record_table_count() {
  return s("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() AND "
           "TABLE_NAME IN ('") +
         kChanges + "', '" + kChangeRows + "')";
}

// All four arguments are SQL expressions, a quoted literal or NULL, unlike the kind in
// latest_entry_of_kind, which is quoted there. The counts are left NULL, so that the update guard
// lets them be filled in later.
std::string insert_entry(const std::string& kind, const std::string& person,
                         const std::string& source, const std::string& target) {
  return s("INSERT INTO ") + kChanges +
         " (at, program, account, person, kind, source, target) VALUES (UTC_TIMESTAMP(6), "
         "@ontologie_program, USER(), " +
         person + ", " + kind + ", " + source + ", " + target + ")";
}

// Must come right after insert_entry on the same session, before another insert there changes
// LAST_INSERT_ID().
std::string open_entry_variable() { return "SET @ontologie_change = LAST_INSERT_ID()"; }

// Without this, later changes on the same connection would still join the finished entry. It has
// to be NULL, not 0, since the triggers test for NULL and would take 0 as an entry's number.
std::string clear_entry_variable() { return "SET @ontologie_change = NULL"; }

// Read only when a trigger opens an entry itself; insert_entry names its person in its own values.
std::string set_person_variable(const std::string& quoted_person_or_null) {
  return "SET @ontologie_user = " + quoted_person_or_null;
}

// An action that did not occur has no row here, so the reader must start its counts at 0. An
// enable entry also yields a 'start' group, which has no count column.
std::string entry_row_counts(long long id) {
  return s("SELECT action, COUNT(*) FROM ") + kChangeRows +
         " WHERE change_id = " + std::to_string(id) + " GROUP BY action";
}

// Counts of 2, 0, 1, 0, 0 set terms_added to 2, terms_renamed to 1 and the rest to 0. Zeros are
// stored too, and from then on the update guard refuses other values.
std::string store_entry_counts(long long id, const long long counts[5]) {
  std::string set;
  for (int i = 0; i < 5; ++i) {
    set += s(i == 0 ? "" : ", ") + kCountColumns[i] + " = " + std::to_string(counts[i]);
  }
  return s("UPDATE ") + kChanges + " SET " + set + " WHERE id = " + std::to_string(id);
}

// Goes in before the baseline rows, so that a replay from this row's number takes in all of them.
std::string start_row(long long id) {
  return s("INSERT INTO ") + kChangeRows + " (change_id, action) VALUES (" + std::to_string(id) +
         ", 'start')";
}

// Writes the same kind of row as the insert trigger, so a replay needs no special case for terms
// that were there at the start.
std::string baseline_terms(const Layout& layout, long long id) {
  return s("INSERT INTO ") + kChangeRows + " (change_id, action, term_id, term) SELECT " +
         std::to_string(id) + ", 'add_term', " + layout.term_id + ", " + layout.term + " FROM " +
         layout.terms + " ORDER BY " + layout.term_id;
}

// LEFT JOIN keeps a relation whose term is missing, with NULL for its text, just as text_of would;
// an inner join would drop it and the record would no longer account for the table.
std::string baseline_relations(const Layout& layout, long long id) {
  return s("INSERT INTO ") + kChangeRows +
         " (change_id, action, term_id, term, other_id, other_term) SELECT " + std::to_string(id) +
         ", 'add_relation', r." + layout.general + ", g." + layout.term + ", r." + layout.specific +
         ", s." + layout.term + " FROM " + layout.relations + " r LEFT JOIN " + layout.terms +
         " g ON g." + layout.term_id + " = r." + layout.general + " LEFT JOIN " + layout.terms +
         " s ON s." + layout.term_id + " = r." + layout.specific + " ORDER BY r." + layout.general +
         ", r." + layout.specific;
}

// Under LOCK TABLES each alias needs a lock of its own: r, g and s are those of
// baseline_relations. with_record must be false while the record's tables do not exist, as locking
// a missing table fails.
std::string lock_for_change(const Layout& layout, bool with_record) {
  std::string lock = s("LOCK TABLES ") + layout.terms + " WRITE, " + layout.relations + " WRITE, " +
                     layout.terms + " AS g READ, " + layout.terms + " AS s READ, " + layout.terms +
                     " AS t READ, " + layout.relations + " AS r READ";
  if (with_record) lock += s(", ") + kChanges + " WRITE, " + kChangeRows + " WRITE";
  return lock;
}

// Gives no row when there is no such entry. The Z holds because at is written with UTC_TIMESTAMP
// and a DATETIME is not converted to the session's time zone.
std::string latest_entry_of_kind(const char* kind) {
  return s("SELECT id, DATE_FORMAT(at, '%Y-%m-%dT%H:%i:%sZ') FROM ") + kChanges +
         " WHERE kind = '" + kind + "' ORDER BY id DESC LIMIT 1";
}

// Readers take these 13 columns by position, so the order matters. The query must give the table
// of entries the alias c.
std::string entry_columns() {
  return "c.id, DATE_FORMAT(c.at, '%Y-%m-%dT%H:%i:%sZ'), c.program, c.account, c.person, "
         "c.kind, c.source, c.target, c.terms_added, c.terms_removed, c.terms_renamed, "
         "c.relations_added, c.relations_removed";
}

// Pages run from newest to oldest: if a page ends at entry 81, before = 81 gives the next one, and
// 0 starts at the newest. since_id is left out of the result itself. An empty since_time, by or
// term sets no condition; otherwise each is a quoted literal.
std::string entries_page(long long before, long long since_id, const std::string& since_time,
                         const std::string& by, const std::string& term, std::size_t limit) {
  std::string from = s(" FROM ") + kChanges + " c";
  if (!term.empty()) {
    // The entries that name the text, from the two indexes of the texts;
    // the record is far larger than what one term ever saw.
    std::string bound = before > 0 ? " AND change_id < " + std::to_string(before) : "";
    // UNION, not UNION ALL, gives each entry once; an entry with several rows naming the text
    // would otherwise be joined, and listed, several times.
    from += s(" JOIN (SELECT change_id FROM ") + kChangeRows + " WHERE term = " + term + bound +
            " UNION SELECT change_id FROM " + kChangeRows + " WHERE other_term = " + term + bound +
            ") m ON m.change_id = c.id";
  }
  std::string where = " WHERE c.id > " + std::to_string(since_id);
  if (before > 0) where += " AND c.id < " + std::to_string(before);
  if (!since_time.empty()) where += " AND c.at >= " + since_time;
  // The last comparison added here takes the account without its host, so 'web' finds
  // 'web@localhost'.
  if (!by.empty()) {
    where += " AND (c.person = " + by + " OR c.program = " + by + " OR c.account = " + by +
             " OR SUBSTRING_INDEX(c.account, '@', 1) = " + by + ")";
  }
  return "SELECT " + entry_columns() + from + where + " ORDER BY c.id DESC LIMIT " +
         std::to_string(limit);
}

std::string entry_by_id(long long id) {
  return "SELECT " + entry_columns() + " FROM " + kChanges +
         " c WHERE c.id = " + std::to_string(id);
}

// The parentheses make ORDER BY and LIMIT hold for each entry by itself: ids 9 and 7 with a limit
// of 3 give at most 6 rows. No ids give an empty string, which is not a statement to run.
std::string first_rows(const std::vector<long long>& ids, std::size_t limit) {
  std::string query;
  for (long long id : ids) {
    if (!query.empty()) query += " UNION ALL ";
    query += s("(SELECT change_id, action, term_id, term, other_id, other_term FROM ") +
             kChangeRows + " WHERE change_id = " + std::to_string(id) + " ORDER BY id LIMIT " +
             std::to_string(limit) + ")";
  }
  return query;
}

// ids must not be empty, because SQL takes no empty IN list. With first_rows, the counts tell how
// many rows of an entry its limit left out.
std::string row_counts(const std::vector<long long>& ids) {
  std::string list;
  for (long long id : ids) list += (list.empty() ? "" : ",") + std::to_string(id);
  return s("SELECT change_id, action, COUNT(*) FROM ") + kChangeRows + " WHERE change_id IN (" +
         list + ") GROUP BY change_id, action";
}

std::string all_rows(long long id) {
  return s("SELECT change_id, action, term_id, term, other_id, other_term FROM ") + kChangeRows +
         " WHERE change_id = " + std::to_string(id) + " ORDER BY id";
}

std::string latest_term_row(const std::string& text, bool as_new_text) {
  // Each a statement of its own, using the table once: under the write
  // locks of a change on MyISAM a table named twice needs a lock per name.
  if (as_new_text) {
    // After 'cat' is renamed to 'dog' in row 12, this finds 12 for 'dog' and the query below finds
    // 12 for 'cat'. Either gives NULL when nothing matches.
    return s("SELECT MAX(id) FROM ") + kChangeRows + " WHERE other_term = " + text +
           " AND action = 'rename_term'";
  }
  // The actions are named because relation rows hold term texts in the same column.
  return s("SELECT MAX(id) FROM ") + kChangeRows + " WHERE term = " + text +
         " AND action IN ('add_term', 'remove_term', 'rename_term')";
}

// Compares by the term column's own collation, so the stored text that comes back may be spelled
// differently from the one asked for. The list must hold at least one text.
std::string terms_in(const Layout& layout, const std::string& quoted_list) {
  return s("SELECT ") + layout.term + " FROM " + layout.terms + " WHERE " + layout.term + " IN (" +
         quoted_list + ")";
}

// id is the number of a row, not of an entry as in all_rows.
std::string row_by_id(long long id) {
  return s("SELECT change_id, action, term_id, term, other_id, other_term FROM ") + kChangeRows +
         " WHERE id = " + std::to_string(id);
}

// upto itself is included. MAX over no entries still returns one row, holding NULL.
std::string latest_kind_at_or_before(const char* kind, long long upto) {
  return s("SELECT MAX(id) FROM ") + kChanges + " WHERE kind = '" + kind +
         "' AND id <= " + std::to_string(upto);
}

// Both ends are left out: after 5 and before 9 looks at 6, 7 and 8, and gives the earliest match
// or NULL.
std::string kind_between(const char* kind, long long after, long long before) {
  return s("SELECT MIN(id) FROM ") + kChanges + " WHERE kind = '" + kind + "' AND id > " +
         std::to_string(after) + " AND id < " + std::to_string(before);
}

// Returns a row's number, fit for the first argument of replay_rows, or NULL when the entry did
// not start the record.
std::string start_row_of(long long id) {
  return s("SELECT MIN(id) FROM ") + kChangeRows + " WHERE change_id = " + std::to_string(id) +
         " AND action = 'start'";
}

// first is a row's number and upto an entry's. The order is that of the rows, because entries of
// several sessions can overlap, and only the rows tell which change came first.
std::string replay_rows(long long first, long long upto) {
  return s("SELECT id, change_id, action, term_id, term, other_id, other_term FROM ") +
         kChangeRows + " WHERE id >= " + std::to_string(first) +
         " AND change_id <= " + std::to_string(upto) + " ORDER BY id";
}

std::string last_entry() { return s("SELECT MAX(id) FROM ") + kChanges; }

// Gives every later read of the transaction the same moment on InnoDB tables, without keeping
// writers out; other tables need lock_for_reading.
std::string consistent_snapshot() { return "START TRANSACTION WITH CONSISTENT SNAPSHOT"; }

// Holds writers back while others may still read. It locks no aliases, so queries run under it
// must use the tables' plain names.
std::string lock_for_reading(const Layout& layout) {
  return s("LOCK TABLES ") + layout.terms + " READ, " + layout.relations + " READ, " + kChanges +
         " READ, " + kChangeRows + " READ";
}

// id_list brings its own parentheses, as in (3,5), whereas delete_relation_pairs adds the outer
// ones.
std::string delete_terms_by_id(const Layout& layout, const std::string& id_list) {
  return s("DELETE FROM ") + layout.terms + " WHERE " + layout.term_id + " IN " + id_list;
}

// Each pair has the general term first: (3,5),(3,6) removes two relations of the general term 3.
std::string delete_relation_pairs(const Layout& layout, const std::string& pair_list) {
  return s("DELETE FROM ") + layout.relations + " WHERE (" + layout.general + ", " +
         layout.specific + ") IN (" + pair_list + ")";
}

}  // namespace ontologie::sql
