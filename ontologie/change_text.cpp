/*
 * Puts entries of the record into one-line English, from values already read, with no query of its
 * own. describe_entry is the outermost step: it frames an entry by its kind and fills in either
 * describe_row, for a single fetched row, or describe_counts. Term names pass through row_term and
 * row_other_term, so that a missing text shows as an identifier.
 */
#include "ontologie/change_text.h"

#include <vector>

namespace ontologie {

namespace {

std::string counted(long long n, const char* noun) {
  return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

// "added 3 terms and 2 relations" for one verb, or "" when both are 0.
std::string verb_phrase(const char* verb, long long terms, long long relations) {
  if (terms == 0 && relations == 0) return "";
  std::string phrase = std::string(verb) + " ";
  if (terms > 0) phrase += counted(terms, "term");
  if (terms > 0 && relations > 0) phrase += " and ";
  if (relations > 0) phrase += counted(relations, "relation");
  return phrase;
}

std::string id_text(long long id) { return "#" + std::to_string(id); }

}  // namespace

std::string row_term(const ChangeRow& row) {
  return row.term_known ? row.term : id_text(row.term_id);
}

std::string row_other_term(const ChangeRow& row) {
  return row.other_known ? row.other_term : id_text(row.other_id);
}

std::string describe_row(const ChangeRow& row) {
  if (row.action == "add_term") return "added term " + row_term(row);
  if (row.action == "remove_term") return "removed term " + row_term(row);
  if (row.action == "start") return "the record starts";
  if (row.action == "rename_term")
    return "renamed term " + row_term(row) + " to " + row_other_term(row);
  std::string relation = row_term(row) + " is broader than " + row_other_term(row);
  if (row.action == "add_relation") return "added relation: " + relation;
  // The fallback: an action that no test above matches is worded as a removed relation, so a new
  // action needs its own branch before this.
  return "removed relation: " + relation;
}

std::string describe_counts(const ChangeCounts& counts) {
  std::vector<std::string> parts = {
      verb_phrase("added", counts.terms_added, counts.relations_added),
      verb_phrase("removed", counts.terms_removed, counts.relations_removed),
      verb_phrase("renamed", counts.terms_renamed, 0)};
  std::string text;
  for (const std::string& part : parts) {
    // The separator depends on the text so far, not on the position, so an empty first phrase
    // leaves no leading comma: nothing added, 1 term removed and 2 renamed give "removed 1 term,
    // renamed 2 terms".
    if (!part.empty()) text += (text.empty() ? "" : ", ") + part;
  }
  return text.empty() ? "no change" : text;
}

std::string describe_entry(const ChangeEntry& entry) {
  if (entry.kind == "enable") {
    return "the record started with " + counted(entry.counts.terms_added, "term") + " and " +
           counted(entry.counts.relations_added, "relation");
  }
  if (entry.kind == "disable") return "the record stopped";
  // Both tests are needed: with one row fetched of an entry that changed five, rows.size() is 1
  // but row_count() is 5, and the counts are used.
  std::string what = entry.row_count() == 1 && entry.rows.size() == 1
                         ? describe_row(entry.rows.front())
                         : describe_counts(entry.counts);
  std::string target = "entry " + std::to_string(entry.target);
  if (entry.kind == "import") return "import of " + entry.source + ": " + what;
  if (entry.kind == "sync") return "sync with " + entry.source + ": " + what;
  if (entry.kind == "revert") return "revert of " + target + ": " + what;
  if (entry.kind == "restore") return "return to " + target + ": " + what;
  return what;
}

}  // namespace ontologie
