// The key that serves the search ignoring letter case: what it is, whether
// the tables have it as it should be, and making and removing it.
#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "ontologie/error.h"
#include "ontologie/queries.h"
#include "ontologie/statements.h"

namespace ontologie {

namespace {

// A text column as information_schema describes it.
struct ColumnFacts {
  long long length = 0;
  std::string character_set;
  std::string collation;
  std::string expression;  // of a generated column, as the database spells it back
  std::string extra;       // "STORED GENERATED, INVISIBLE" and the like
};

// An empty optional means that the table lacks the column, an empty key that no index has the
// expected name.
struct Facts {
  std::optional<ColumnFacts> term;
  std::optional<ColumnFacts> folded;
  std::vector<std::string> key;  // the folded key's columns, in order
};

// Compares without regard to ASCII case, as column names are not case-sensitive in the database.
// The casts matter: tolower is undefined for a negative char.
bool same_name(std::string_view a, const char* b) {
  if (a.size() != std::char_traits<char>::length(b)) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

Facts read_facts(Database& db, const Layout& layout) {
  Facts facts;
  db.each_row(sql::folded_column_facts(layout), [&](const Row& row) {
    // The query asks for two columns only, so a row that is not the term column must be the folded
    // one.
    ColumnFacts column{row.number(1), std::string(row.text(2)), std::string(row.text(3)),
                       std::string(row.text(4)), std::string(row.text(5))};
    (same_name(row.text(0), layout.term) ? facts.term : facts.folded) = column;
  });
  db.each_row(sql::folded_key_columns(layout),
              [&](const Row& row) { facts.key.emplace_back(row.text(0)); });
  return facts;
}

// What is wrong with a folded column that exists, or empty.
std::string folded_problem(const Layout& layout, const Facts& facts) {
  const ColumnFacts& folded = *facts.folded;
  // The column is made with LOWER, but this is compared with the database's own spelling of the
  // expression, so the text must match that exactly.
  const std::string expression = std::string("lcase(`") + layout.term + "`)";
  if (folded.expression != expression || folded.extra.find("INVISIBLE") == std::string::npos) {
    return std::string("column ") + layout.folded_term + " is not the invisible lower case of " +
           layout.term;
  }
  // A folded column longer than the term column passes, since every lowered text still has the
  // room the term had; a shorter one does not.
  if (facts.term &&
      (folded.character_set != facts.term->character_set ||
       folded.collation != facts.term->collation || folded.length < facts.term->length)) {
    return std::string("column ") + layout.folded_term + " no longer has the type of " +
           layout.term;
  }
  // Order counts: the folded text has to lead for ranges on it, with the identifier second to
  // settle ties.
  bool keyed = facts.key.size() == 2 && same_name(facts.key[0], layout.folded_term) &&
               same_name(facts.key[1], layout.term_id);
  if (!keyed) return std::string("key ") + sql::kFoldedKey + " is missing or not on its columns";
  return "";
}

// Copies the term column's type as it is now: length 100 in utf8mb4 with utf8mb4_bin gives
// VARCHAR(100) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin.
std::string column_type(const Layout& layout, const Facts& facts) {
  if (!facts.term) {
    throw Error(ErrorKind::database_unavailable,
                std::string("table ") + layout.terms + " has no column " + layout.term);
  }
  const ColumnFacts& term = *facts.term;
  return "VARCHAR(" + std::to_string(term.length) + ") CHARACTER SET " + term.character_set +
         " COLLATE " + term.collation;
}

}  // namespace

// Three outcomes: present with no problem, stale when the column exists but something about it or
// its key is wrong, and neither flag when the column is missing, even if a key of that name
// remains.
SearchIndexState search_index_state(Database& db, const Layout& layout) {
  Facts facts = read_facts(db, layout);
  SearchIndexState state;
  if (!facts.folded) {
    state.problem = std::string("column ") + layout.folded_term + " is missing";
    return state;
  }
  state.problem = folded_problem(layout, facts);
  state.present = state.problem.empty();
  state.stale = !state.present;
  return state;
}

void make_search_index(Database& db, const Layout& layout) {
  Facts facts = read_facts(db, layout);
  // Leaves a sound column and key untouched, so calling this again costs only the two lookups and
  // does not alter the table.
  if (facts.folded && folded_problem(layout, facts).empty()) return;
  // Either half may be left without the other; the statement drops each with IF EXISTS, so one
  // call clears both cases and the names are free for the new column.
  if (facts.folded || !facts.key.empty()) db.execute(sql::drop_folded_column(layout));
  db.execute(sql::add_folded_column(layout, column_type(layout, facts)));
}

void drop_search_index(Database& db, const Layout& layout) {
  Facts facts = read_facts(db, layout);
  if (facts.folded || !facts.key.empty()) db.execute(sql::drop_folded_column(layout));
}

std::string search_index_finding(Database& db, const Layout& layout) {
  SearchIndexState state = search_index_state(db, layout);
  if (state.present) return "";
  if (state.stale) {
    return "search index: stale (" + state.problem + "); ontologie index makes it afresh";
  }
  return "search index: missing; ontologie index adds it";
}

}  // namespace ontologie
