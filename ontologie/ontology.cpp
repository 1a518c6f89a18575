/*
 * Runs the read queries for terms and relations, taking table and column names from the Layout it
 * is given, and hands rows on or collects them. A typical path turns a text into identifiers,
 * follows relations from those, and turns the identifiers reached back into texts. Lists of
 * identifiers are split into batches with one query each, whose results are gathered in a single
 * container. No state is kept here between calls.
 */
#include "ontologie/ontology.h"

#include <mysqld_error.h>

#include <algorithm>

#include "ontologie/error.h"
#include "ontologie/statements.h"

namespace ontologie {

namespace {

// Identifiers per IN (...) list: long enough to keep round trips few, short
// enough to stay far below the statement size limit.
const std::size_t kBatch = 1000;

// Calls run with each IN list "(1,2,3)" of at most kBatch of ids.
void in_batches(const std::vector<TermId>& ids,
                const std::function<void(const std::string&)>& run) {
  // 2500 identifiers give lists of 1000, 1000 and 500; an empty vector gives none, so no query
  // runs and the callers return an empty result.
  for (std::size_t start = 0; start < ids.size(); start += kBatch)
    run(sql::id_list(ids, start, std::min(ids.size(), start + kBatch)));
}

}  // namespace

std::string folded_ascii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    // Replaces bytes one for one, so the result has the length of the input; nearest_terms relies
    // on that when it derives its range of lengths.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

void each_term(Database& db, const Layout& layout,
               const std::function<void(std::string_view term)>& visit) {
  db.each_row(sql::sorted_terms(layout), [&visit](const Row& row) { visit(row.text(0)); });
}

void each_relation(
    Database& db, const Layout& layout,
    const std::function<void(std::string_view general, std::string_view specific)>& visit) {
  db.each_row(sql::sorted_relation_texts(layout),
              [&visit](const Row& row) { visit(row.text(0), row.text(1)); });
}

bool each_row_of_text(Database& db, const std::string& query,
                      const std::function<void(const Row&)>& visit) {
  try {
    db.each_row(query, visit);
    return true;
  } catch (const Error&) {
    // Only the refusal of the text's encoding becomes false; any other failure passes on to the
    // caller with its original Error.
    if (db.failure_code() != ER_INVALID_CHARACTER_STRING) throw;
    return false;
  }
}

std::vector<TermId> term_ids(Database& db, const Layout& layout, const std::string& text) {
  std::vector<TermId> ids;
  // The comparison in the query follows the column's collation, which may
  // ignore letter case; the one here does not.
  each_row_of_text(db, sql::rows_of_text(layout, db.quote(text)), [&](const Row& row) {
    // With a collation that ignores case, a query for "kot" may also return "Kot", which is
    // dropped here. Several rows may hold the same text, hence a vector.
    if (row.text(1) == text) ids.push_back(row.number(0));
  });
  // Also reached when the database refused the text's bytes, since the false from each_row_of_text
  // leaves ids empty.
  if (ids.empty()) throw Error::no_such_term(text);
  return ids;
}

std::unordered_map<TermId, std::string> term_texts(Database& db, const Layout& layout,
                                                   const std::vector<TermId>& ids) {
  std::unordered_map<TermId, std::string> texts;
  in_batches(ids, [&](const std::string& list) {
    // An identifier without a stored row gets no entry, so callers must check for it before using
    // at().
    db.each_row(sql::texts_of_ids(layout, list),
                [&texts](const Row& row) { texts.emplace(row.number(0), row.text(1)); });
  });
  return texts;
}

std::vector<std::pair<TermId, TermId>> steps(Database& db, const Layout& layout,
                                             Direction direction, const std::vector<TermId>& ids) {
  // Going up, the given identifiers are looked for in the specific column and the general one is
  // read; going down, the reverse.
  const char* from = direction == Direction::UP ? layout.specific : layout.general;
  const char* to = direction == Direction::UP ? layout.general : layout.specific;
  std::vector<std::pair<TermId, TermId>> found;
  in_batches(ids, [&](const std::string& list) {
    // Results are appended batch by batch, without removing repeats: an identifier that stands in
    // two batches yields its relations twice.
    db.each_row(sql::steps_from(layout, from, to, list),
                [&found](const Row& row) { found.emplace_back(row.number(0), row.number(1)); });
  });
  return found;
}

std::vector<Step> steps_to_terms(Database& db, const Layout& layout, Direction direction,
                                 const std::vector<TermId>& ids) {
  // The same choice of columns as in steps(); the two must agree for both to walk the same way.
  const char* from = direction == Direction::UP ? layout.specific : layout.general;
  const char* to = direction == Direction::UP ? layout.general : layout.specific;
  std::vector<Step> found;
  in_batches(ids, [&](const std::string& list) {
    db.each_row(sql::steps_to_terms(layout, from, to, list), [&found](const Row& row) {
      // The text is copied into the Step, so it outlives the row it came from.
      found.push_back({row.number(0), row.number(1), std::string(row.text(2))});
    });
  });
  return found;
}

}  // namespace ontologie
