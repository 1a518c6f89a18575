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
  // For example, 5%_a becomes 5\%\_a. The backslash itself is escaped too, or it would take away
  // the meaning of the character after it.
  std::string out;
  for (char c : text) {
    if (c == '%' || c == '_' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// A limit of 5000 becomes 1000; smaller ones, 0 included, pass unchanged.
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

// The database's matcher reports a term whose match ran out of its steps
// as a warning, and as no match: the warning is what tells the two apart.
const char kWorkLimits[] = "(*LIMIT_MATCH=20000)(*LIMIT_HEAP=8192)";
const unsigned kRegexSeconds = 5;

// The pattern as the database is to run it, with the limits of its work,
// after checking it: raises Error bad_input for one that does not compile
// or sets limits of its own.
std::string bounded_pattern(const std::string& pattern) {
  if (auto error = pattern_error(pattern)) throw Error(ErrorKind::bad_input, *error);
  if (pattern.find("(*LIMIT_") != std::string::npos) {
    throw Error(ErrorKind::bad_input, "a pattern may not set its own limits of work (*LIMIT_...)");
  }
  return kWorkLimits + pattern;
}

// Runs a query that matches a regular expression, bounded in time; raises
// Error bad_input when the pattern takes longer than a search may, or ran
// out of its steps on a term, which would otherwise read as no match.
template <typename Run>
void run_regex_query(Database& db, const std::string& query, Run run) {
  try {
    run(sql::bounded_in_time(kRegexSeconds, query));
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
}

// pattern with PCRE2's option of ignoring case, after the verbs such as
// (*UTF) that must open a pattern.
std::string caseless(const std::string& pattern) {
  std::size_t at = 0;
  while (pattern.compare(at, 2, "(*") == 0) {
    std::size_t close = pattern.find(')', at);
    if (close == std::string::npos) break;
    at = close + 1;
  }
  return pattern.substr(0, at) + "(?i)" + pattern.substr(at);
}

// The condition of a search on the text, in the mode and case asked. The
// keyed one compares in the column's collation, which a key serves; the
// other bytes alone, for a text that the column's character set cannot
// hold (a prefix cut in the middle of a character) but stored terms may
// still begin with.
std::string match_condition(Database& db, const Layout& layout, const SearchQuery& query,
                            const std::string& folded, bool keyed) {
  const std::string& pattern = query.pattern;
  bool exact = query.letter_case == LetterCase::EXACT;
  const std::string lower = keyed ? folded : "CAST(" + folded + " AS BINARY)";
  switch (query.mode) {
    case SearchMode::PREFIX:
      if (exact) return prefix_condition(db, layout, pattern, keyed);
      return sql::folded_like(lower, db.quote(like_literal(folded_ascii(pattern)) + "%"));
    case SearchMode::SUBSTRING:
      if (exact) return sql::bytes_like(layout, db.quote("%" + like_literal(pattern) + "%"));
      return sql::folded_like(lower, db.quote("%" + like_literal(folded_ascii(pattern)) + "%"));
    case SearchMode::REGEX: {
      std::string bounded = bounded_pattern(pattern);
      return sql::bytes_regexp(layout, db.quote(exact ? bounded : caseless(bounded)));
    }
  }
  return "";
}

// A count made to one beyond the bound, as the lists say it.
Count bounded_count(long long counted) {
  if (counted > static_cast<long long>(kCountBound)) {
    return {static_cast<long long>(kCountBound), false};
  }
  return {counted, true};
}

}  // namespace

std::optional<LetterCase> letter_case_named(const std::string& word) {
  if (word == "ignore") return LetterCase::IGNORE;
  if (word == "exact") return LetterCase::EXACT;
  return std::nullopt;
}

SearchPage search_page(Database& db, const Layout& layout, const SearchQuery& query) {
  std::size_t limit = bounded(query.limit);
  bool exact = query.letter_case == LetterCase::EXACT;
  return with_folded(db, layout, [&](const std::string& folded) {
    std::vector<std::string> start;
    if (query.after && exact) {
      start.push_back(sql::after_entry(layout, db.quote(query.after->text), query.after->id));
    } else if (query.after) {
      start.push_back(sql::after_folded(layout, folded, db.quote(folded_ascii(query.after->text)),
                                        query.after->id));
    }
    std::string order = exact ? sql::in_term_order(layout, limit + 1)
                              : sql::in_folded_order(layout, folded, limit + 1);
    SearchPage page;
    auto add = [&page](const Row& row) {
      page.terms.push_back({row.number(0), std::string(row.text(1))});
    };
    std::string match;
    if (query.mode == SearchMode::REGEX) {
      match = match_condition(db, layout, query, folded, true);
      std::vector<std::string> conditions = start;
      conditions.insert(conditions.begin(), match);
      run_regex_query(db, sql::terms_with_ids(layout) + sql::where_all(conditions) + order,
                      [&](const std::string& bounded_query) { db.each_row(bounded_query, add); });
      run_regex_query(db, sql::count_at_most(layout, sql::where_all({match}), kCountBound + 1),
                      [&](const std::string& bounded_query) {
                        page.count = bounded_count(db.number(bounded_query));
                      });
    } else {
      for (bool keyed : {true, false}) {
        match = match_condition(db, layout, query, folded, keyed);
        std::vector<std::string> conditions = start;
        conditions.insert(conditions.begin(), match);
        if (each_row_of_text(db, sql::terms_with_ids(layout) + sql::where_all(conditions) + order,
                             add)) {
          break;
        }
      }
      page.count = bounded_count(
          db.number(sql::count_at_most(layout, sql::where_all({match}), kCountBound + 1)));
    }
    page.more = page.terms.size() > limit;
    if (page.more) page.terms.pop_back();
    return page;
  });
}

std::vector<TermEntry> index_page(Database& db, const Layout& layout, const IndexStart& start,
                                  std::size_t limit) {
  return with_folded(db, layout, [&](const std::string& folded) {
    std::vector<std::string> conditions;
    if (start.after) {
      conditions.push_back(sql::after_folded(
          layout, folded, db.quote(folded_ascii(start.after->text)), start.after->id));
    }
    if (start.from) {
      conditions.push_back(sql::from_folded(folded, db.quote(folded_ascii(*start.from))));
    }
    if (start.other_initials) conditions.push_back(sql::folded_other_initial(folded));
    return entries(db, sql::terms_with_ids(layout) + sql::where_all(conditions) +
                           sql::in_folded_order(layout, folded, bounded(limit)));
  });
}

Count other_initial_count(Database& db, const Layout& layout) {
  return with_folded(db, layout, [&](const std::string& folded) {
    std::string where = sql::where_all({sql::folded_other_initial(folded)});
    return bounded_count(db.number(sql::count_at_most(layout, where, kCountBound + 1)));
  });
}

std::vector<std::string> index_initials(Database& db, const Layout& layout) {
  std::vector<std::string> found;
  auto read = [&](bool folded_column) {
    std::vector<std::string> occurring;
    db.each_row(sql::initials(layout, folded_column), [&occurring](const Row& row) {
      if (row.number(1) != 0) occurring.emplace_back(row.text(0));
    });
    return occurring;
  };
  try {
    found = read(true);
  } catch (const Error&) {
    if (db.failure_code() != kUnknownColumn) throw;
    found = read(false);
  }
  // In the order of the bar, whatever order the rows came in.
  auto rank = [](const std::string& initial) {
    return initial == "other" ? 28 : initial == "0" ? 27 : initial[0] - 'a';
  };
  std::sort(found.begin(), found.end(),
            [&rank](const std::string& a, const std::string& b) { return rank(a) < rank(b); });
  return found;
}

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
  return with_folded(db, layout, [&](const std::string& folded) {
    std::vector<Neighbour> found;
    db.each_row(sql::top_terms(layout, folded, bounded(limit)), [&found](const Row& row) {
      found.push_back({row.number(0), std::string(row.text(1)), row.number(2)});
    });
    return found;
  });
}

std::optional<SearchMode> search_mode_named(const std::string& word) {
  if (word == "prefix") return SearchMode::PREFIX;
  if (word == "substring") return SearchMode::SUBSTRING;
  if (word == "regex") return SearchMode::REGEX;
  return std::nullopt;
}

std::optional<std::string> pattern_error(const std::string& pattern) {
  // Compiles with no options, only to learn whether it works; the compiled form is freed at once.
  int code = 0;
  PCRE2_SIZE offset = 0;
  pcre2_code* compiled = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                       0, &code, &offset, nullptr);
  if (compiled != nullptr) {
    pcre2_code_free(compiled);
    return std::nullopt;
  }
  // The length is negative when PCRE2 has no text for the code or the buffer is too small; the
  // fixed wording then stands in.
  PCRE2_UCHAR message[256];
  int length = pcre2_get_error_message(code, message, sizeof message);
  std::string text =
      length > 0 ? std::string(reinterpret_cast<char*>(message), length) : "invalid pattern";
  return text + " at offset " + std::to_string(offset);
}

namespace {

std::vector<TermEntry> regex_terms(Database& db, const Layout& layout, const std::string& pattern,
                                   std::size_t limit) {
  std::string query =
      sql::terms_with_ids(layout) +
      sql::where_all({sql::bytes_regexp(layout, db.quote(bounded_pattern(pattern)))}) +
      sql::in_term_order(layout, bounded(limit));
  std::vector<TermEntry> found;
  run_regex_query(db, query,
                  [&](const std::string& bounded_query) { found = entries(db, bounded_query); });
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

TermView term_view(Database& db, const Layout& layout, const std::string& text,
                   const NeighbourPages& pages) {
  std::size_t limit = bounded(pages.limit);
  auto start = [&db](const std::optional<TermEntry>& after) -> std::optional<sql::KeyStart> {
    if (!after) return std::nullopt;
    return sql::KeyStart{db.quote(folded_ascii(after->text)), after->id};
  };
  // One more on each side than the page holds tells whether more follow.
  const std::string query = sql::term_view(layout, db.quote(text), limit + 1,
                                           start(pages.broader_after), start(pages.narrower_after));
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
  // Each side was asked for one more than its page, to tell whether there are more.
  for (auto [side, more] : {std::pair{&view.broader, &view.broader_more},
                            std::pair{&view.narrower, &view.narrower_more}}) {
    *more = side->size() > limit;
    if (*more) side->resize(limit);
  }
  return view;
}

}  // namespace ontologie
