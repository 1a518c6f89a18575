// The secondary indexes that make the tool's lookups by text and by
// specific term use a key, the search's key on either layout, and on
// request the change of the tool's tables to InnoDB (rows that a Galera
// cluster replicates) with a unique key on Term.
#include "ontologie/error.h"
#include "ontologie/queries.h"
#include "ontologie/statements.h"

namespace ontologie {

namespace {

// The same names as the server's own keys for the same lookups.
const char kTermIndex[] = "term_text";
const char kSpecificIndex[] = "specific_term";

bool has_index(Database& db, const std::string& table, const std::string& index) {
  return db.number(sql::index_count(db.quote(table), db.quote(index))) > 0;
}

// Texts stored more than once as the column's collation compares them,
// which is how a unique key would.
std::string duplicate_texts(Database& db, const Layout& layout) {
  std::string list;
  db.each_row(sql::duplicate_term_texts(layout), [&list](const Row& row) {
    list += (list.empty() ? "" : ", ") + std::string(row.text(0));
  });
  return list;
}

void add_indexes(Database& db, const Layout& layout) {
  if (!has_index(db, layout.terms, kTermIndex)) {
    db.execute(sql::add_index(layout.terms, kTermIndex, layout.term));
  }
  if (!has_index(db, layout.relations, kSpecificIndex)) {
    db.execute(sql::add_index(layout.relations, kSpecificIndex, layout.specific));
  }
}

void drop_indexes(Database& db, const Layout& layout) {
  if (has_index(db, layout.terms, kTermIndex)) {
    db.execute(sql::drop_index(layout.terms, kTermIndex));
  }
  if (has_index(db, layout.relations, kSpecificIndex)) {
    db.execute(sql::drop_index(layout.relations, kSpecificIndex));
  }
}

void convert_to_innodb(Database& db, const Layout& layout) {
  std::string twice = duplicate_texts(db, layout);
  if (!twice.empty()) {
    throw Error(ErrorKind::conflict,
                "index --innodb: texts stored more than once, which a unique key on " +
                    std::string(layout.term) + " refuses: " + twice);
  }
  const char* replaced = has_index(db, layout.terms, kTermIndex) ? kTermIndex : nullptr;
  db.execute(sql::terms_to_innodb(layout, replaced, kTermIndex));
  db.execute(sql::to_innodb(layout.relations));
  add_indexes(db, layout);
}

}  // namespace

void change_indexes(Database& db, const Layout& layout, IndexChange change) {
  if (&layout != &kToolLayout) {
    // The server's schema has the keys of its own lookups; only the
    // search's is added or removed there.
    if (change == IndexChange::innodb) {
      throw Error(ErrorKind::bad_input, "index --innodb: the server's tables are InnoDB already");
    }
    if (change == IndexChange::add) make_search_index(db, layout);
    if (change == IndexChange::drop) drop_search_index(db, layout);
    return;
  }
  switch (change) {
    case IndexChange::add:
      add_indexes(db, layout);
      make_search_index(db, layout);
      break;
    case IndexChange::drop:
      drop_indexes(db, layout);
      drop_search_index(db, layout);
      break;
    case IndexChange::innodb:
      convert_to_innodb(db, layout);
      make_search_index(db, layout);
      break;
  }
}

}  // namespace ontologie
