// Starting, stopping and inspecting the record of changes.
#include <map>
#include <string>
#include <utility>

#include "ontologie/error.h"
#include "ontologie/history.h"
#include "ontologie/history_statements.h"
#include "ontologie/record_state.h"
#include "ontologie/statements.h"

namespace ontologie {

namespace {

// A trigger's text with every run of white space as one blank, as the
// database may keep the text it was given with other line ends.
std::string squeezed(std::string_view text) {
  std::string out;
  bool blank = false;
  for (char c : text) {
    bool space = c == ' ' || c == '\n' || c == '\t' || c == '\r';
    if (space) {
      blank = !out.empty();
      continue;
    }
    if (blank) out += ' ';
    blank = false;
    out += c;
  }
  return out;
}

bool takes_relations(Database& db, const Layout& layout) {
  return db.number(sql::cascading_relation_keys(layout)) > 0;
}

std::vector<sql::Trigger> expected_triggers(Database& db, const Layout& layout, bool with_guards) {
  std::vector<sql::Trigger> triggers = sql::record_triggers(layout, takes_relations(db, layout));
  if (with_guards) {
    for (sql::Trigger& guard : sql::guard_triggers()) triggers.push_back(std::move(guard));
  }
  return triggers;
}

// The bodies of the record's triggers in the database, by name, squeezed.
std::map<std::string, std::string> present_triggers(Database& db) {
  std::map<std::string, std::string> present;
  db.each_row(sql::record_triggers_present(), [&present](const Row& row) {
    present[std::string(row.text(0))] = squeezed(row.text(2));
  });
  return present;
}

// Makes each trigger that is missing or differs; one that is as it should
// be is left alone.
void replace_triggers(Database& db, const std::vector<sql::Trigger>& triggers) {
  std::map<std::string, std::string> present = present_triggers(db);
  for (const sql::Trigger& trigger : triggers) {
    auto found = present.find(trigger.name);
    if (found != present.end() && found->second == squeezed(trigger.body)) continue;
    db.execute(sql::drop_trigger(trigger.name));
    db.execute(trigger.create());
  }
}

void drop_recording_triggers(Database& db) {
  std::vector<std::string> names;
  db.each_row(sql::record_triggers_present(), [&](const Row& row) {
    if (row.text(1) != sql::kChanges && row.text(1) != sql::kChangeRows)
      names.emplace_back(row.text(0));
  });
  for (const std::string& name : names) db.execute(sql::drop_trigger(name));
}

bool transactional(Database& db, const Layout& layout) {
  return db.number(sql::transactional_table_count(layout)) == 2;
}

// The baseline: every term and relation stored now, as the rows of an
// enable entry.
long long write_baseline(Database& db, const Layout& layout, const std::string& person) {
  ChangeNote note;
  note.kind = ChangeKind::enable;
  note.person = person;
  long long id = write_entry(db, note);
  db.execute(sql::start_row(id));
  db.execute(sql::baseline_terms(layout, id));
  db.execute(sql::baseline_relations(layout, id));
  store_counts(db, id, count_entry_rows(db, id));
  return id;
}

// Runs work under write locks on the tables and the record (MyISAM tables,
// where triggers can be made under the locks, as they cannot within a
// transaction).
template <typename Work>
void under_write_locks(Database& db, const Layout& layout, Work work) {
  db.execute(sql::lock_for_change(layout, true));
  try {
    work();
  } catch (const Error&) {
    try {
      db.execute(sql::unlock_tables());
    } catch (const Error&) {
      // The connection is gone, and its locks with it.
    }
    throw;
  }
  db.execute(sql::unlock_tables());
}

std::pair<long long, std::string> latest_of_kind(Database& db, const char* kind) {
  std::pair<long long, std::string> latest(0, "");
  db.each_row(sql::latest_entry_of_kind(kind), [&latest](const Row& row) {
    latest = {row.number(0), std::string(row.text(1))};
  });
  return latest;
}

// The character sets whose texts are the same bytes in utf8mb4.
bool same_bytes_in_utf8(std::string_view character_set) {
  return character_set.empty() || character_set == "binary" || character_set == "ascii" ||
         character_set == "utf8mb4" || character_set == "utf8mb3";
}

// Makes an older record's texts bytes. Its rows hold each term converted
// to utf8mb4 from the term column's character set: converted back, they
// are the terms' bytes again, unless some row came from a column of
// another set, when every row stays as it was kept.
void upgrade_record_texts(Database& db, const Layout& layout) {
  if (!old_record_texts(db)) return;
  std::string character_set;
  db.each_row(sql::term_character_set(layout), [&character_set](const Row& row) {
    if (!row.is_null(0)) character_set = std::string(row.text(0));
  });
  if (!same_bytes_in_utf8(character_set) && db.number(sql::texts_lost_as(character_set)) == 0) {
    db.execute(sql::record_texts_as(character_set));
  }
  db.execute(sql::record_texts_as(""));
}

}  // namespace

bool old_record_texts(Database& db) {
  bool old = false;
  db.each_row(sql::record_text_type(),
              [&old](const Row& row) { old = row.text(0) != "varbinary"; });
  return old;
}

RecordStatus record_status(Database& db, const Layout& layout) {
  RecordStatus status;
  RecordPresence presence = record_presence(db, layout);
  if (!presence.tables) return status;
  auto enabled = latest_of_kind(db, "enable");
  auto disabled = latest_of_kind(db, "disable");
  // An account that may not see the triggers knows the record's state by
  // its entries alone.
  if (!presence.visible) {
    bool on = presence.triggers;
    status.state = on ? RecordStatus::State::on : RecordStatus::State::off;
    status.since_entry = on ? enabled.first : disabled.first;
    status.since = on ? enabled.second : disabled.second;
    return status;
  }
  std::map<std::string, std::string> present = present_triggers(db);
  // What is wrong with each trigger, the recording ones and the guards
  // apart: a record switched off has no recording triggers, by design.
  std::vector<std::string> recording_problems, guard_problems;
  std::size_t recording_found = 0;
  for (const sql::Trigger& trigger : expected_triggers(db, layout, true)) {
    bool guard = trigger.table == sql::kChanges || trigger.table == sql::kChangeRows;
    std::vector<std::string>& problems = guard ? guard_problems : recording_problems;
    auto found = present.find(trigger.name);
    if (found == present.end()) {
      problems.push_back("trigger " + trigger.name + " is missing");
      continue;
    }
    if (!guard) ++recording_found;
    if (found->second != squeezed(trigger.body))
      problems.push_back("trigger " + trigger.name + " differs from what history enable makes");
  }
  status.problems = guard_problems;
  if (old_record_texts(db)) {
    status.problems.push_back(
        "the record keeps its texts converted to utf8mb4, as an older version made it, which may "
        "change a term's bytes; history enable keeps them as bytes");
  }
  if (recording_found == 0) {
    status.state = RecordStatus::State::off;
    if (disabled.first > enabled.first) {
      status.since_entry = disabled.first;
      status.since = disabled.second;
    }
    return status;
  }
  status.problems.insert(status.problems.begin(), recording_problems.begin(),
                         recording_problems.end());
  status.state = status.problems.empty() ? RecordStatus::State::on : RecordStatus::State::broken;
  status.since_entry = enabled.first;
  status.since = enabled.second;
  return status;
}

long long enable_record(Database& db, const Layout& layout, const std::string& person) {
  for (const std::string& statement : sql::create_record_tables()) db.execute(statement);
  upgrade_record_texts(db, layout);
  replace_triggers(db, sql::guard_triggers());
  std::vector<sql::Trigger> triggers = expected_triggers(db, layout, false);
  // Each trigger is a statement of its own that commits; the baseline
  // after them accounts for whatever came between.
  replace_triggers(db, triggers);
  long long id = 0;
  if (!transactional(db, layout)) {
    under_write_locks(db, layout, [&] { id = write_baseline(db, layout, person); });
    return id;
  }
  // Serializable, its reads lock what they read, so that no write comes
  // between them and the rows they make.
  db.execute(sql::serializable_next_transaction());
  Transaction transaction(db);
  id = write_baseline(db, layout, person);
  transaction.commit();
  return id;
}

long long disable_record(Database& db, const Layout& layout, const std::string& person) {
  RecordStatus::State state = record_status(db, layout).state;
  if (state == RecordStatus::State::absent || state == RecordStatus::State::off) return 0;
  ChangeNote note;
  note.kind = ChangeKind::disable;
  note.person = person;
  long long id = 0;
  auto stop = [&] {
    drop_recording_triggers(db);
    id = write_entry(db, note);
    store_counts(db, id, ChangeCounts{});
  };
  if (transactional(db, layout))
    stop();
  else
    under_write_locks(db, layout, stop);
  return id;
}

}  // namespace ontologie
