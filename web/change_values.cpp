/*
 * Turns entries of the record into the values that templates render. For a list, stored_texts
 * first gathers the terms of all entries and asks the database about them in one call;
 * change_values then marks removed terms from that set without a query for each link. The values
 * also hold the current visitor's undo form with its csrf token, so they belong to one visitor and
 * must not be kept for another.
 */
#include "web/change_values.h"

#include "ontologie/change_text.h"
#include "web/access.h"
#include "web/page_values.h"
#include "web/templates.h"
#include "web/text_display.h"

namespace web {

namespace {

using nlohmann::json;
using ontologie::ChangeRow;

// "2027-01-04T13:37:29Z" as "2027-01-04 13:37 UTC".
std::string readable_time(const std::string& at) {
  // The minutes end at the sixteenth character, so a shorter text is returned as it is. Seconds
  // are cut, not rounded.
  if (at.size() < 16) return at;
  return at.substr(0, 10) + " " + at.substr(11, 5) + " UTC";
}

// Both keys in every piece, so that a template never finds an enclosing
// value's instead.
json plain(const std::string& text) { return {{"plain", text}, {"term", false}}; }

// A term whose text is not known shows as its number, such as "#12", without a link. A known one
// is always a link, marked removed when its text is not in stored.
json term_piece(const std::string& text, bool known, long long id,
                const std::set<std::string>& stored) {
  if (!known) return plain("#" + std::to_string(id));
  json link = term_link(text);
  link["removed"] = !stored.count(text);
  return {{"plain", ""}, {"term", link}};
}

json row_pieces(const ChangeRow& row, const std::set<std::string>& stored) {
  json term = term_piece(row.term, row.term_known, row.term_id, stored);
  // Built for every row, though the actions on a single term leave it out.
  json other = term_piece(row.other_term, row.other_known, row.other_id, stored);
  if (row.action == "add_term") return {plain("Added term "), term};
  if (row.action == "remove_term") return {plain("Removed term "), term};
  if (row.action == "rename_term") return {plain("Renamed "), term, plain(" to "), other};
  if (row.action == "add_relation")
    return {plain("Added relation: "), term, plain(" is broader than "), other};
  if (row.action == "remove_relation")
    return {plain("Removed relation: "), term, plain(" is broader than "), other};
  return {plain("The record starts")};
}

// The Undo form of an entry of the visitor's own, or false.
json undo_values(const ontologie::ChangeEntry& entry) {
  const Visitor& visitor = current_visitor();
  bool undoable = entry.kind != "enable" && entry.kind != "disable";
  // false rather than a missing key, since a template would look for a missing one in the
  // enclosing values.
  if (!undoable || !visitor.may_undo(entry.person)) return false;
  return {{"action", "/changes/" + std::to_string(entry.id) + "/undo"},
          {"csrf", visitor.csrf()},
          {"next", visitor.path},
          {"entry", entry.id}};
}

}  // namespace

std::set<std::string> stored_texts(ontologie::Database& db, const ontologie::Layout& layout,
                                   const std::vector<ontologie::ChangeEntry>& entries) {
  std::vector<std::string> texts;
  for (const ontologie::ChangeEntry& entry : entries) {
    for (const ChangeRow& row : entry.rows) {
      // Only known texts can be looked up. A term named by many rows is added each time, and the
      // resulting set holds it once.
      if (row.term_known) texts.push_back(row.term);
      if (row.other_known) texts.push_back(row.other_term);
    }
  }
  return ontologie::stored_among(db, layout, texts);
}

json change_values(const ontologie::ChangeEntry& entry, const std::set<std::string>& stored) {
  json rows = json::array();
  for (const ChangeRow& row : entry.rows) {
    if (row.action != "start") rows.push_back({{"pieces", row_pieces(row, stored)}});
  }
  // show_summary is false only for an entry without a kind whose one row is also listed. An entry
  // with just a start row lists none, so rows.size() is 0 and its summary stays.
  return {{"id", entry.id},
          {"href", "/changes/" + std::to_string(entry.id)},
          {"at", entry.at},
          {"at_text", readable_time(entry.at)},
          {"who", visible(entry.who())},
          {"program", visible(entry.program.empty() ? "own SQL" : entry.program)},
          {"summary", visible(entry.summary)},
          // One undescribed row says it all; the summary would repeat it.
          {"show_summary", !entry.kind.empty() || entry.row_count() != 1 || rows.size() != 1},
          {"rows", rows},
          {"has_rows", !rows.empty()},
          {"after", entry.id + 1},
          {"more_rows", entry.more_rows > 0},
          {"more_word", plural(entry.more_rows, "more row", "more rows")},
          {"undo", undo_values(entry)}};
}

json change_list(ontologie::Database& db, const ontologie::Layout& layout,
                 const std::vector<ontologie::ChangeEntry>& entries) {
  std::set<std::string> stored = stored_texts(db, layout, entries);
  json list = json::array();
  for (const ontologie::ChangeEntry& entry : entries) list.push_back(change_values(entry, stored));
  return list;
}

std::string change_list_html(ontologie::Database& db, const ontologie::Layout& layout,
                             const std::vector<ontologie::ChangeEntry>& entries) {
  if (entries.empty()) return "";
  return render("change_list", {{"changes", change_list(db, layout, entries)}});
}

std::string recent_changes_html(ontologie::Database& db, const ontologie::Layout& layout,
                                const std::string* term, std::size_t count) {
  // Asked first, as without a record list_changes has nothing to read.
  if (!ontologie::record_exists(db)) return "";
  ontologie::ChangeFilter filter;
  // A null term leaves the filter's term empty, which selects the entries of all terms.
  if (term != nullptr) filter.term = *term;
  filter.limit = count;
  filter.rows = 3;
  return change_list_html(db, layout, ontologie::list_changes(db, filter).entries);
}

}  // namespace web
