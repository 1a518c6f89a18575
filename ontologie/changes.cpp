/*
 * Reads the record back from the database as entries, rows and pages. list_changes and
 * change_entry share one path: they refuse a database without the record, read the bare entries,
 * note those stored without counts, and hand them to complete, which adds counts, first rows,
 * summary and the number of rows left over. term_removal finds the deciding row through
 * latest_row_of, then its entry through change_entry. parse_since prepares the filter for
 * list_changes.
 */
#include "ontologie/changes.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <utility>

#include "ontologie/change_text.h"
#include "ontologie/error.h"
#include "ontologie/history_statements.h"
#include "ontologie/statements.h"

namespace ontologie {

namespace {

const std::size_t kMostEntries = 1000;

ChangeEntry read_entry(const Row& row) {
  ChangeEntry entry;
  entry.id = row.number(0);
  entry.at = std::string(row.text(1));
  entry.program = std::string(row.text(2));
  entry.account = std::string(row.text(3));
  entry.person = std::string(row.text(4));
  entry.kind = std::string(row.text(5));
  entry.source = std::string(row.text(6));
  entry.target = row.number(7);
  // Counts that are null read as 0 here, so complete can add the row counts on top without
  // clearing them first.
  entry.counts = {row.number(8), row.number(9), row.number(10), row.number(11), row.number(12)};
  return entry;
}

bool counts_stored(const Row& row) { return !row.is_null(8); }

// Column 0 is left to the callers, which read the entry's number from it. The known flags record a
// null text, and row_term relies on them to show #ID.
ChangeRow read_row(const Row& row) {
  ChangeRow change;
  change.action = std::string(row.text(1));
  change.term_id = row.number(2);
  change.term = std::string(row.text(3));
  change.term_known = !row.is_null(3);
  change.other_id = row.number(4);
  change.other_term = std::string(row.text(5));
  change.other_known = !row.is_null(5);
  return change;
}

void add_count(ChangeCounts& counts, std::string_view action, long long n) {
  if (action == "add_term") counts.terms_added += n;
  if (action == "remove_term") counts.terms_removed += n;
  if (action == "rename_term") counts.terms_renamed += n;
  if (action == "add_relation") counts.relations_added += n;
  if (action == "remove_relation") counts.relations_removed += n;
}

// The counts that the entries' writers did not store, from their rows, and
// the first rows of every entry.
void complete(Database& db, std::vector<ChangeEntry>& entries,
              const std::vector<long long>& uncounted, std::size_t row_limit) {
  // These pointers lead into entries, which must therefore neither grow nor be reordered until the
  // last lookup.
  std::map<long long, ChangeEntry*> by_id;
  std::vector<long long> ids;
  for (ChangeEntry& entry : entries) {
    by_id[entry.id] = &entry;
    ids.push_back(entry.id);
  }
  if (!uncounted.empty()) {
    db.each_row(sql::row_counts(uncounted), [&](const Row& row) {
      add_count(by_id.at(row.number(0))->counts, row.text(1), row.number(2));
    });
  }
  // One row at least, for the words of an entry of one row.
  if (!ids.empty()) {
    db.each_row(sql::first_rows(ids, std::max<std::size_t>(row_limit, 1)),
                [&](const Row& row) { by_id.at(row.number(0))->rows.push_back(read_row(row)); });
  }
  // The start of an enable entry is a row, but no change that counts.
  for (ChangeEntry& entry : entries) {
    // The summary comes before the cut: with a row_limit of 0 one row was still fetched, and
    // describe_entry needs it before resize drops it.
    entry.summary = describe_entry(entry);
    if (entry.rows.size() > row_limit) entry.rows.resize(row_limit);
    long long counted = 0;
    for (const ChangeRow& row : entry.rows) counted += row.action == "start" ? 0 : 1;
    // An enable entry of 10 terms and 9 relations, shown with 10 rows of which one is the start,
    // has 9 counted rows here and 19 - 9 = 10 more.
    entry.more_rows = entry.row_count() - counted;
  }
}

bool digits(const std::string& text, std::size_t from, std::size_t count) {
  // Checking the length first also lets normal_time read the character just after a run: its index
  // is at most the size, where a string yields a null character that matches no separator.
  if (from + count > text.size()) return false;
  for (std::size_t i = from; i < from + count; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
  }
  return true;
}

// "YYYY-MM-DD HH:MM:SS" from a time as parse_since takes it, or "".
std::string normal_time(std::string text) {
  if (!text.empty() && (text.back() == 'Z' || text.back() == 'z')) text.pop_back();
  if (!digits(text, 0, 4) || text[4] != '-' || !digits(text, 5, 2) || text[7] != '-' ||
      !digits(text, 8, 2))
    return "";
  std::string date = text.substr(0, 10);
  if (text.size() == 10) return date + " 00:00:00";
  if (text[10] != 'T' && text[10] != 't' && text[10] != ' ') return "";
  if (!digits(text, 11, 2) || text.size() < 16 || text[13] != ':' || !digits(text, 14, 2))
    return "";
  std::string clock = text.substr(11, 5);
  // 2027-01-04t13:37Z has lost its Z by now and is 16 characters long, so it becomes 2027-01-04
  // 13:37:00.
  if (text.size() == 16) return date + " " + clock + ":00";
  if (text.size() != 19 || text[16] != ':' || !digits(text, 17, 2)) return "";
  return date + " " + text.substr(11, 8);
}

}  // namespace

long long ChangeEntry::row_count() const {
  return counts.terms_added + counts.terms_removed + counts.terms_renamed + counts.relations_added +
         counts.relations_removed;
}

void parse_since(const std::string& text, ChangeFilter& filter) {
  // Eighteen digits fit a long long, so stoll cannot overflow; a longer run falls through to
  // normal_time and is refused. Digits alone are an entry's number, so 20270104 is not read as a
  // date.
  if (!text.empty() && text.size() <= 18 && digits(text, 0, text.size())) {
    filter.since_id = std::stoll(text);
    return;
  }
  std::string time = normal_time(text);
  if (time.empty()) {
    throw Error(ErrorKind::bad_input,
                "--since: an entry's number or a time such as "
                "2027-01-04T13:30:00Z expected, not " +
                    text);
  }
  filter.since_time = time;
}

std::set<std::string> stored_among(Database& db, const Layout& layout,
                                   const std::vector<std::string>& texts) {
  std::set<std::string> asked(texts.begin(), texts.end()), found;
  if (asked.empty()) return found;
  std::string list;
  for (const std::string& text : asked) list += (list.empty() ? "" : ",") + db.quote(text);
  // The column's collation may match more than the very bytes.
  db.each_row(sql::terms_in(layout, list), [&](const Row& row) {
    std::string text(row.text(0));
    if (asked.count(text)) found.insert(text);
  });
  return found;
}

bool record_exists(Database& db) { return db.number(sql::record_table_count()) == 2; }

ChangePage list_changes(Database& db, const ChangeFilter& filter) {
  if (!record_exists(db))
    throw Error(ErrorKind::not_found,
                "database " + db.name() + " keeps no record of changes (history enable starts it)");
  // At least 1, so that back() below has an entry when the extra row arrives: 0 becomes 1, and
  // 5000 becomes 1000.
  std::size_t limit = std::min(std::max<std::size_t>(filter.limit, 1), kMostEntries);
  auto quoted = [&db](const std::string& text) { return text.empty() ? "" : db.quote(text); };
  ChangePage page;
  std::vector<long long> uncounted;
  db.each_row(sql::entries_page(filter.before, filter.since_id, quoted(filter.since_time),
                                quoted(filter.by), quoted(filter.term), limit + 1),
              [&](const Row& row) {
                // The one row asked for beyond the page only signals that more follow: with a
                // limit of 50, row 51 is dropped and the 50th entry's number becomes next_before.
                if (page.entries.size() == limit) {
                  page.next_before = page.entries.back().id;
                  return;
                }
                page.entries.push_back(read_entry(row));
                if (!counts_stored(row)) uncounted.push_back(page.entries.back().id);
              });
  // Must wait until each_row has returned, since its unbuffered result keeps the connection busy
  // until then.
  complete(db, page.entries, uncounted, filter.rows);
  return page;
}

ChangeEntry change_entry(Database& db, long long id, std::size_t row_limit) {
  if (!record_exists(db))
    throw Error(ErrorKind::not_found,
                "database " + db.name() + " keeps no record of changes (history enable starts it)");
  std::vector<ChangeEntry> found;
  std::vector<long long> uncounted;
  db.each_row(sql::entry_by_id(id), [&](const Row& row) {
    found.push_back(read_entry(row));
    if (!counts_stored(row)) uncounted.push_back(id);
  });
  if (found.empty())
    throw Error(ErrorKind::not_found, "no entry " + std::to_string(id) + " in the record");
  complete(db, found, uncounted, row_limit);
  return found.front();
}

void each_change_row(Database& db, long long id,
                     const std::function<void(const ChangeRow&)>& visit) {
  // Rows are streamed, not gathered, so visit must not query through the same db while it runs.
  db.each_row(sql::all_rows(id), [&visit](const Row& row) { visit(read_row(row)); });
}

std::optional<std::pair<long long, ChangeRow>> latest_row_of(Database& db,
                                                             const std::string& text) {
  std::string quoted = db.quote(text);
  // The higher row number of the two lookups wins: 7 and 12 give 12. When neither matches, both
  // give 0, which stands for none.
  long long latest = std::max(db.number(sql::latest_term_row(quoted, false)),
                              db.number(sql::latest_term_row(quoted, true)));
  std::optional<std::pair<long long, ChangeRow>> found;
  if (latest == 0) return found;
  db.each_row(sql::row_by_id(latest),
              [&found](const Row& row) { found.emplace(row.number(0), read_row(row)); });
  return found;
}

std::optional<ChangeEntry> term_removal(Database& db, const std::string& text) {
  if (!record_exists(db)) return std::nullopt;
  auto latest = latest_row_of(db, text);
  if (!latest) return std::nullopt;
  const ChangeRow& row = latest->second;
  // A rename takes away only the old text: after dog became hound, dog counts as removed and hound
  // does not.
  bool removed = row.action == "remove_term" || (row.action == "rename_term" && row.term == text);
  if (!removed) return std::nullopt;
  ChangeEntry entry = change_entry(db, latest->first, 0);
  // The deciding row stands in for the first rows, which the limit of 0 left out; the summary
  // still speaks of the whole entry.
  entry.rows = {row};
  return entry;
}

}  // namespace ontologie
