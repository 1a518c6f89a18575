#include "ontologie/browse.h"

#include <algorithm>
#include <memory>
#include <unordered_set>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include "ontologie/error.h"

namespace ontologie {

namespace {

std::string bytes_of(const std::string& column) { return "CAST(" + column + " AS BINARY)"; }

std::string col(const char* table, const char* column) { return std::string(table) + "." + column; }

// text as a LIKE pattern that matches it literally ('\' is LIKE's escape).
std::string like_literal(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '%' || c == '_' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

std::size_t bounded(std::size_t limit) { return std::min(limit, kMaxBrowseRows); }

std::vector<TermEntry> entries(Database& db, const std::string& query) {
  std::vector<TermEntry> found;
  db.each_row(query, [&found](const Row& row) {
    found.push_back({row.number(0), std::string(row.text(1))});
  });
  return found;
}

std::string select_terms(const Layout& layout) {
  return std::string("SELECT ") + layout.term_id + ", " + layout.term + " FROM " + layout.terms;
}

std::string in_term_order(const Layout& layout, std::size_t limit) {
  return std::string(" ORDER BY ") + layout.term + ", " + layout.term_id + " LIMIT " +
         std::to_string(bounded(limit));
}

// The conditions that select the terms beginning with prefix.
std::string prefix_condition(Database& db, const Layout& layout, const std::string& prefix) {
  std::string pattern = db.quote(like_literal(prefix) + "%");
  // The first test can use the key on the column; the second makes it exact.
  return std::string(layout.term) + " LIKE " + pattern + " AND " + bytes_of(layout.term) +
         " LIKE " + pattern;
}

}  // namespace

std::vector<TermEntry> term_page(Database& db, const Layout& layout, const PageStart& start,
                                 std::size_t limit, const std::string& prefix) {
  std::vector<std::string> conditions;
  const std::string term = layout.term;
  if (start.after) {
    std::string text = db.quote(start.after->text);
    conditions.push_back("(" + term + " > " + text + " OR (" + term + " = " + text + " AND " +
                         layout.term_id + " > " + std::to_string(start.after->id) + "))");
  }
  if (start.from) conditions.push_back(term + " >= " + db.quote(*start.from));
  if (!prefix.empty()) conditions.push_back(prefix_condition(db, layout, prefix));
  std::string where;
  for (const std::string& condition : conditions) {
    where += (where.empty() ? " WHERE " : " AND ") + condition;
  }
  std::string query = select_terms(layout) + where + in_term_order(layout, limit);
  if (start.offset > 0) query += " OFFSET " + std::to_string(start.offset);
  return entries(db, query);
}

long long term_count(Database& db, const Layout& layout, const std::string& prefix) {
  std::string query = std::string("SELECT COUNT(*) FROM ") + layout.terms;
  if (!prefix.empty()) query += " WHERE " + prefix_condition(db, layout, prefix);
  return db.number(query);
}

std::vector<TermEntry> top_terms(Database& db, const Layout& layout, std::size_t limit) {
  return entries(db, select_terms(layout) + " t WHERE NOT EXISTS (SELECT 1 FROM " +
                         layout.relations + " r JOIN " + layout.terms + " g ON " +
                         col("g", layout.term_id) + " = " + col("r", layout.general) + " WHERE " +
                         col("r", layout.specific) + " = " + col("t", layout.term_id) + " AND " +
                         col("r", layout.general) + " <> " + col("r", layout.specific) + ")" +
                         in_term_order(layout, limit));
}

std::optional<SearchMode> search_mode_named(const std::string& word) {
  if (word == "prefix") return SearchMode::PREFIX;
  if (word == "substring") return SearchMode::SUBSTRING;
  if (word == "regex") return SearchMode::REGEX;
  return std::nullopt;
}

std::optional<std::string> pattern_error(const std::string& pattern) {
  int code = 0;
  PCRE2_SIZE offset = 0;
  pcre2_code* compiled = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                       0, &code, &offset, nullptr);
  if (compiled != nullptr) {
    pcre2_code_free(compiled);
    return std::nullopt;
  }
  PCRE2_UCHAR message[256];
  int length = pcre2_get_error_message(code, message, sizeof message);
  std::string text =
      length > 0 ? std::string(reinterpret_cast<char*>(message), length) : "invalid pattern";
  return text + " at offset " + std::to_string(offset);
}

std::vector<TermEntry> search_terms(Database& db, const Layout& layout, SearchMode mode,
                                    const std::string& pattern, std::size_t limit) {
  if (mode == SearchMode::PREFIX) return term_page(db, layout, PageStart{}, limit, pattern);
  std::string condition;
  if (mode == SearchMode::SUBSTRING) {
    condition = bytes_of(layout.term) + " LIKE " + db.quote("%" + like_literal(pattern) + "%");
  } else {
    if (auto error = pattern_error(pattern)) throw Error(ErrorKind::bad_input, *error);
    condition = bytes_of(layout.term) + " REGEXP " + db.quote(pattern);
  }
  return entries(db, select_terms(layout) + " WHERE " + condition + in_term_order(layout, limit));
}

namespace {

// One part of the term view: the neighbours one step from the rows of the
// term, in one direction, with their own specialisation counts.
std::string neighbour_part(const Layout& layout, const std::string& text, int part) {
  const char* from = part == 1 ? layout.specific : layout.general;
  const char* to = part == 1 ? layout.general : layout.specific;
  return "(SELECT " + std::to_string(part) + ", " + col("n", layout.term_id) + ", " +
         col("n", layout.term) + ", " + col("t", layout.term) + ", (SELECT COUNT(DISTINCT " +
         col("c", layout.specific) + ") FROM " + layout.relations + " c WHERE " +
         col("c", layout.general) + " = " + col("n", layout.term_id) + "), 0 FROM " + layout.terms +
         " t JOIN " + layout.relations + " r ON " + col("r", from) + " = " +
         col("t", layout.term_id) + " JOIN " + layout.terms + " n ON " + col("n", layout.term_id) +
         " = " + col("r", to) + " WHERE " + col("t", layout.term) + " = " + text + " ORDER BY " +
         bytes_of(col("n", layout.term)) + " LIMIT " + std::to_string(kMaxBrowseRows) + ")";
}

// How many stored terms are one step from row t in a direction.
std::string neighbour_count(const Layout& layout, bool up) {
  const char* from = up ? layout.specific : layout.general;
  const char* to = up ? layout.general : layout.specific;
  return "(SELECT COUNT(DISTINCT " + col("n", layout.term_id) + ") FROM " + layout.relations +
         " r JOIN " + layout.terms + " n ON " + col("n", layout.term_id) + " = " + col("r", to) +
         " WHERE " + col("r", from) + " = " + col("t", layout.term_id) + ")";
}

}  // namespace

TermView term_view(Database& db, const Layout& layout, const std::string& text) {
  const std::string quoted = db.quote(text);
  const std::string query = "SELECT 0, " + col("t", layout.term_id) + ", " + col("t", layout.term) +
                            ", " + col("t", layout.term) + ", " + neighbour_count(layout, true) +
                            ", " + neighbour_count(layout, false) + " FROM " + layout.terms +
                            " t WHERE " + col("t", layout.term) + " = " + quoted + " UNION ALL " +
                            neighbour_part(layout, quoted, 1) + " UNION ALL " +
                            neighbour_part(layout, quoted, 2);
  TermView view;
  view.text = text;
  std::unordered_set<TermId> seen_up;
  std::unordered_set<TermId> seen_down;
  // The comparison in the query follows the column's collation, which may
  // ignore letter case; the one here does not.
  db.each_row(query, [&](const Row& row) {
    if (row.text(3) != text) return;
    long long part = row.number(0);
    TermId id = row.number(1);
    if (part == 0) {
      view.ids.push_back(id);
      view.broader_count += row.number(4);
      view.narrower_count += row.number(5);
      return;
    }
    std::unordered_set<TermId>& seen = part == 1 ? seen_up : seen_down;
    if (!seen.insert(id).second) return;
    (part == 1 ? view.broader : view.narrower)
        .push_back({id, std::string(row.text(2)), row.number(4)});
  });
  if (view.ids.empty()) throw Error::no_such_term(text);
  auto by_text = [](const Neighbour& a, const Neighbour& b) { return a.text < b.text; };
  std::stable_sort(view.broader.begin(), view.broader.end(), by_text);
  std::stable_sort(view.narrower.begin(), view.narrower.end(), by_text);
  return view;
}

}  // namespace ontologie
