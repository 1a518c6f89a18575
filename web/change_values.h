// The values that the pages and the feed show of the record's entries:
// each entry with its time, who, what in words, and its rows as sentences
// whose terms are links (a term no longer stored marked as removed).
#ifndef ONTOLOGIE_WEB_CHANGE_VALUES_H_
#define ONTOLOGIE_WEB_CHANGE_VALUES_H_

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "ontologie/changes.h"
#include "ontologie/database.h"
#include "ontologie/layout.h"

namespace web {

// The texts among those that the entries' rows name which are stored now.
std::set<std::string> stored_texts(ontologie::Database& db, const ontologie::Layout& layout,
                                   const std::vector<ontologie::ChangeEntry>& entries);

// {"id", "href" (/changes/ID), "at" (ISO), "at_text" ("2027-01-04 13:37
// UTC"), "who", "program", "summary", "rows": [{"pieces": [{"plain"} or
// {"term": term_link with "removed"}]}], "more_rows", "more_word"}.
nlohmann::json change_values(const ontologie::ChangeEntry& entry,
                             const std::set<std::string>& stored);

// The entries as a list of change_values.
nlohmann::json change_list(ontologie::Database& db, const ontologie::Layout& layout,
                           const std::vector<ontologie::ChangeEntry>& entries);

// The entries as the HTML of templates/change_list.mustache, or "" when
// there are none; for the pages that show a few of them.
std::string change_list_html(ontologie::Database& db, const ontologie::Layout& layout,
                             const std::vector<ontologie::ChangeEntry>& entries);

// The latest few entries, of one term when term is given, as HTML; "" when
// the database keeps no record.
std::string recent_changes_html(ontologie::Database& db, const ontologie::Layout& layout,
                                const std::string* term, std::size_t count);

}  // namespace web

#endif  // ONTOLOGIE_WEB_CHANGE_VALUES_H_
