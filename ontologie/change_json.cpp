/*
 * Renders entries of the change record as JSON objects. change_entry_json builds the whole entry
 * and passes each of its rows, in order, through change_row_json; absent values appear as null, so
 * an entry's keys are the same whatever it holds.
 */
#include "ontologie/change_json.h"

namespace ontologie {

namespace {

nlohmann::json text_or_null(const std::string& text) {
  return text.empty() ? nlohmann::json(nullptr) : nlohmann::json(text);
}

// The actions that involve a second term; for the others, the row's JSON has no other_term or
// other_id key at all.
bool relation_or_rename(const ChangeRow& row) {
  return row.action == "add_relation" || row.action == "remove_relation" ||
         row.action == "rename_term";
}

}  // namespace

nlohmann::json change_row_json(const ChangeRow& row) {
  // A term whose text is not known becomes null, but its identifier is still given.
  nlohmann::json out = {{"action", row.action},
                        {"term", row.term_known ? nlohmann::json(row.term) : nullptr},
                        {"term_id", row.term_id}};
  if (relation_or_rename(row)) {
    out["other_term"] = row.other_known ? nlohmann::json(row.other_term) : nullptr;
    out["other_id"] = row.other_id;
  }
  return out;
}

// A target of 0 or less means none: 12 is written as 12, 0 as null.
nlohmann::json change_entry_json(const ChangeEntry& entry) {
  nlohmann::json rows = nlohmann::json::array();
  for (const ChangeRow& row : entry.rows) rows.push_back(change_row_json(row));
  const ChangeCounts& c = entry.counts;
  return {{"id", entry.id},
          {"at", entry.at},
          {"program", text_or_null(entry.program)},
          {"account", entry.account},
          {"person", text_or_null(entry.person)},
          {"kind", text_or_null(entry.kind)},
          {"source", text_or_null(entry.source)},
          {"target", entry.target > 0 ? nlohmann::json(entry.target) : nullptr},
          {"summary", entry.summary},
          {"counts",
           {{"terms_added", c.terms_added},
            {"terms_removed", c.terms_removed},
            {"terms_renamed", c.terms_renamed},
            {"relations_added", c.relations_added},
            {"relations_removed", c.relations_removed}}},
          {"rows", rows},
          {"more_rows", entry.more_rows}};
}

}  // namespace ontologie
