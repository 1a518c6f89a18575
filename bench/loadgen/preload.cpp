/*
 * Fills the term and relation tables over one connection with multi-row INSERTs. The steps have a
 * fixed order: an optional wipe, the numbered tree in batches, then the extras and the identifier
 * counter. Names carries the column lists of the chosen layout, so the same row-building code
 * serves both layouts. The first statement that fails throws and ends the load.
 */
#include "bench/loadgen/preload.h"

#include <mysql.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "schema/layouts.h"

namespace loadgen {

namespace {

// Upper bound on the terms in one INSERT, which keeps the statement's length bounded however large
// the range is.
constexpr long kBatch = 5000;

std::string insert_into(const char* table) { return std::string("INSERT INTO ") + table + " "; }

struct Names {
  std::string term_columns;      // (identifier, text) in this order
  std::string relation_columns;  // (general, specific)
};

Names names_of(const char* id, const char* term, const char* general, const char* specific) {
  return {std::string("(") + id + ", " + term + ")",
          std::string("(") + general + ", " + specific + ")"};
}

Names names_of(Layout layout) {
  namespace server = schema::server_layout;
  namespace tool = schema::tool_layout;
  if (layout == Layout::SERVER)
    return names_of(server::kId, server::kTerm, server::kGeneral, server::kSpecific);
  return names_of(tool::kId, tool::kTerm, tool::kGeneral, tool::kSpecific);
}

class Loader {
 public:
  explicit Loader(const DbTarget& target) {
    std::string error;
    if (!settings::open_connection(&db_, target.where, target.how, &error))
      throw std::runtime_error("preload: " + error);
  }
  ~Loader() { mysql_close(&db_); }
  Loader(const Loader&) = delete;
  Loader& operator=(const Loader&) = delete;

  // The message quotes only the first 120 characters, since a batch statement can hold thousands
  // of rows.
  void exec(const std::string& statement) {
    if (mysql_real_query(&db_, statement.data(), statement.size()) != 0)
      throw std::runtime_error("preload: " + std::string(mysql_error(&db_)) + " in " +
                               statement.substr(0, 120));
  }

 private:
  MYSQL db_;
};

// Adds the terms from <= i < to; an empty range sends nothing. A term's parent has a lower index,
// so it is in the same batch or an earlier one, and each batch sends its terms before its
// relations. With from above 0, parents below it must come from an earlier preload.
void add_terms(Loader& loader, const Names& names, long from, long to) {
  for (long first = from; first < to; first += kBatch) {
    long last = std::min(to, first + kBatch);
    std::string terms = insert_into(schema::kTerms) + names.term_columns + " VALUES ";
    std::string relations = insert_into(schema::kRelations) + names.relation_columns + " VALUES ";
    bool any_relation = false;
    for (long i = first; i < last; ++i) {
      if (i != first) terms += ",";
      terms += "(" + std::to_string(i + 1) + ",'p" + std::to_string(i) + "')";
      if (i == 0) continue;
      if (any_relation) relations += ",";
      // Both values are identifiers, that is, index plus one. For i = 6 the parent's index is (6 -
      // 1) / 2 = 2, which gives the row (3,7).
      relations += "(" + std::to_string((i - 1) / 2 + 1) + "," + std::to_string(i + 1) + ")";
      any_relation = true;
    }
    loader.exec(terms);
    // A batch that holds only p0 has no relation, and an INSERT that ends at VALUES would be a
    // syntax error.
    if (any_relation) loader.exec(relations);
  }
}

void add_extras(Loader& loader, const Names& names) {
  std::string terms = insert_into(schema::kTerms) + names.term_columns + " VALUES (" +
                      std::to_string(kWideId) + ",'wide')";
  std::string relations = insert_into(schema::kRelations) + names.relation_columns + " VALUES ";
  // The row of "wide" already opens the term list, so each term here starts with a comma, while
  // the relation list needs one only from k = 2 on. For k = 1 the relation is (9000002,9000001).
  for (int k = 1; k <= kWideGeneralisations; ++k) {
    terms += ",(" + std::to_string(kWideId + k) + ",'wideg" + std::to_string(k) + "')";
    relations += std::string(k == 1 ? "" : ",") + "(" + std::to_string(kWideId + k) + "," +
                 std::to_string(kWideId) + ")";
  }
  loader.exec(terms);
  loader.exec(relations);
}

}  // namespace

void preload(const DbTarget& target, const PreloadSpec& spec) {
  Loader loader(target);
  Names names = names_of(spec.layout);
  if (spec.reset) {
    // Relations go first, so that none refers to a deleted term between the two statements.
    loader.exec(std::string("DELETE FROM ") + schema::kRelations);
    loader.exec(std::string("DELETE FROM ") + schema::kTerms);
  }
  add_terms(loader, names, spec.from, spec.to);
  if (!spec.extras) return;
  add_extras(loader, names);
  // Done once, while the table is small; the counter then stays above
  // every identifier the later preloads give out.
  loader.exec(std::string("ALTER TABLE ") + schema::kTerms +
              " AUTO_INCREMENT = " + std::to_string(kFirstNewId));
}

}  // namespace loadgen
