#include "ontologie/browse.h"

#include <algorithm>
#include <memory>
#include <unordered_set>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include "ontologie/error.h"
#include "ontologie/ontology.h"
#include "ontologie/statements.h"

namespace ontologie {

namespace {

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

// The conditions that select the terms beginning with prefix. The first
// test can use the key on the column; the second makes it exact.
std::string prefix_condition(Database& db, const Layout& layout, const std::string& prefix,
                             bool keyed) {
  std::string pattern = db.quote(like_literal(prefix) + "%");
  std::string exact = sql::bytes_like(layout, pattern);
  return keyed ? sql::text_like(layout, pattern) + " AND " + exact : exact;
}

// Runs the query that query_with(true) builds; when the database refuses
// its prefix as no text of the column (bytes cut in the middle of a
// character, against a UTF-8 column, which stored terms may still begin
// with), the one that query_with(false) builds, without the column's key.
template <typename Build>
void each_row_by_prefix(Database& db, Build query_with,
                        const std::function<void(const Row&)>& visit) {
  if (!each_row_of_text(db, query_with(true), visit)) db.each_row(query_with(false), visit);
}

}  // namespace

std::vector<TermEntry> term_page(Database& db, const Layout& layout, const PageStart& start,
                                 std::size_t limit, const std::string& prefix) {
  std::vector<std::string> conditions;
  if (start.after) {
    conditions.push_back(sql::after_entry(layout, db.quote(start.after->text), start.after->id));
  }
  if (start.from) conditions.push_back(sql::from_text(layout, db.quote(*start.from)));
  auto query_with = [&](bool keyed) {
    std::vector<std::string> all = conditions;
    if (!prefix.empty()) all.push_back(prefix_condition(db, layout, prefix, keyed));
    return sql::terms_with_ids(layout) + sql::where_all(all) +
           sql::in_term_order(layout, bounded(limit), start.offset);
  };
  std::vector<TermEntry> found;
  each_row_by_prefix(db, query_with, [&found](const Row& row) {
    found.push_back({row.number(0), std::string(row.text(1))});
  });
  return found;
}

long long term_count(Database& db, const Layout& layout, const std::string& prefix) {
  auto query_with = [&](bool keyed) {
    std::vector<std::string> conditions;
    if (!prefix.empty()) conditions.push_back(prefix_condition(db, layout, prefix, keyed));
    return sql::count_rows(layout.terms) + sql::where_all(conditions);
  };
  long long count = 0;
  each_row_by_prefix(db, query_with, [&count](const Row& row) { count = row.number(0); });
  return count;
}

std::vector<Neighbour> top_terms(Database& db, const Layout& layout, std::size_t limit) {
  std::vector<Neighbour> found;
  db.each_row(sql::top_terms(layout, bounded(limit)), [&found](const Row& row) {
    found.push_back({row.number(0), std::string(row.text(1)), row.number(2)});
  });
  return found;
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

namespace {

// The database's matcher reports a term whose match ran out of its steps
// as a warning, and as no match: the warning is what tells the two apart.
const char kWorkLimits[] = "(*LIMIT_MATCH=20000)(*LIMIT_HEAP=8192)";
const unsigned kRegexSeconds = 5;

std::vector<TermEntry> regex_terms(Database& db, const Layout& layout, const std::string& pattern,
                                   std::size_t limit) {
  if (auto error = pattern_error(pattern)) throw Error(ErrorKind::bad_input, *error);
  if (pattern.find("(*LIMIT_") != std::string::npos) {
    throw Error(ErrorKind::bad_input, "a pattern may not set its own limits of work (*LIMIT_...)");
  }
  std::string query = sql::terms_with_ids(layout) +
                      sql::where_all({sql::bytes_regexp(layout, db.quote(kWorkLimits + pattern))}) +
                      sql::in_term_order(layout, bounded(limit));
  std::vector<TermEntry> found;
  try {
    found = entries(db, sql::bounded_in_time(kRegexSeconds, query));
  } catch (const Error& error) {
    if (error.kind() != ErrorKind::timed_out) throw;
    throw Error(ErrorKind::bad_input, "the pattern takes longer to match than a search may (" +
                                          std::to_string(kRegexSeconds) + " s): simplify it");
  }
  if (db.warning_count() > 0) {
    throw Error(ErrorKind::bad_input,
                "the pattern needs more work to match a term than a search may spend (" +
                    db.first_warning() + "): simplify it");
  }
  return found;
}

}  // namespace

std::vector<TermEntry> search_terms(Database& db, const Layout& layout, SearchMode mode,
                                    const std::string& pattern, std::size_t limit) {
  if (mode == SearchMode::PREFIX) return term_page(db, layout, PageStart{}, limit, pattern);
  if (mode == SearchMode::REGEX) return regex_terms(db, layout, pattern, limit);
  std::string condition = sql::bytes_like(layout, db.quote("%" + like_literal(pattern) + "%"));
  return entries(db, sql::terms_with_ids(layout) + sql::where_all({condition}) +
                         sql::in_term_order(layout, bounded(limit)));
}

TermView term_view(Database& db, const Layout& layout, const std::string& text) {
  const std::string query = sql::term_view(layout, db.quote(text), kMaxBrowseRows);
  TermView view;
  view.text = text;
  std::unordered_set<TermId> seen_up;
  std::unordered_set<TermId> seen_down;
  // The comparison in the query follows the column's collation, which may
  // ignore letter case; the one here does not.
  each_row_of_text(db, query, [&](const Row& row) {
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
