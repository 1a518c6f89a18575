#include "ontologie/layout.h"

#include <strings.h>

#include <set>

namespace ontologie {

const Layout kToolLayout = {"tool",        "termy", "Term", "ID_Term", "relacje", "ID_TermGen",
                            "ID_TermSpec", 60,      false,  true,      true};
const Layout kServerLayout = {"server",    "termy", "Term", "ID_Termu", "relacje", "ID_Termu1",
                              "ID_Termu2", 78,      true,   false,      false};

namespace {

// Column names compare without regard to case, as the database does.
struct NoCase {
  bool operator()(const std::string& a, const std::string& b) const {
    return strcasecmp(a.c_str(), b.c_str()) < 0;
  }
};
using Columns = std::set<std::string, NoCase>;

bool has_columns(const Layout& layout, const Columns& terms, const Columns& relations) {
  return terms.count(layout.term) && terms.count(layout.term_id) &&
         relations.count(layout.general) && relations.count(layout.specific);
}

}  // namespace

const Layout* layout_named(std::string_view name) {
  if (name == kToolLayout.name) return &kToolLayout;
  if (name == kServerLayout.name) return &kServerLayout;
  return nullptr;
}

const Layout* detect_layout(Database& db) {
  Columns terms;
  Columns relations;
  db.each_row(std::string("SELECT TABLE_NAME, COLUMN_NAME FROM information_schema.COLUMNS") +
                  " WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME IN ('" + kToolLayout.terms +
                  "', '" + kToolLayout.relations + "')",
              [&](const Row& row) {
                Columns& table = row.text(0) == kToolLayout.terms ? terms : relations;
                table.emplace(row.text(1));
              });
  // Tell the server's tables by their own identifier column: it is the one
  // that the tool's lacks.
  if (has_columns(kServerLayout, terms, relations)) return &kServerLayout;
  if (has_columns(kToolLayout, terms, relations)) return &kToolLayout;
  return nullptr;
}

std::string no_layout_message(const std::string& database) {
  return "database " + database +
         " holds neither layout: the tool's is termy(Term, ID_Term) with "
         "relacje(ID_TermGen, ID_TermSpec), the server's termy(ID_Termu, Term) with "
         "relacje(ID_Termu1, ID_Termu2)";
}

bool storable_term(const Layout& layout, std::string_view text) {
  if (text.size() > layout.max_term_length) return false;
  if (text.empty()) return layout.empty_term;
  for (char c : text) {
    bool lower = c >= 'a' && c <= 'z';
    bool upper = c >= 'A' && c <= 'Z';
    bool digit = c >= '0' && c <= '9';
    if (!(lower || digit || (upper && layout.uppercase))) return false;
  }
  return true;
}

}  // namespace ontologie
