/*
 * Holds the two column layouts as constants and decides which of them a database has, by comparing
 * the column names it reports with those of each layout. Both constants use the same two table
 * names, so one query serves for both and only the columns tell them apart. The lookups return the
 * address of a constant or null, never a copy, which lets callers compare layouts by address.
 */
#include "ontologie/layout.h"

#include <strings.h>

#include <set>

#include "ontologie/statements.h"
#include "schema/layouts.h"

namespace ontologie {

namespace tool_columns = schema::tool_layout;
namespace server_columns = schema::server_layout;

// The values follow the member order of Layout by position: the last three are uppercase,
// self_relations and empty_term, and folded_term keeps its default. Swapping two of the same type
// would still compile.
const Layout kToolLayout = {"tool",
                            schema::kTerms,
                            tool_columns::kTerm,
                            tool_columns::kId,
                            schema::kRelations,
                            tool_columns::kGeneral,
                            tool_columns::kSpecific,
                            tool_columns::kLongestTerm,
                            false,
                            true,
                            true};
const Layout kServerLayout = {"server",
                              schema::kTerms,
                              server_columns::kTerm,
                              server_columns::kId,
                              schema::kRelations,
                              server_columns::kGeneral,
                              server_columns::kSpecific,
                              server_columns::kLongestTerm,
                              true,
                              false,
                              false};

namespace {

// Column names compare without regard to case, as the database does.
struct NoCase {
  bool operator()(const std::string& a, const std::string& b) const {
    // "ID" and "id" are equivalent here, as neither sorts before the other, so count finds a
    // column in whichever case the database reports it.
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

const Layout* detect_layout(Database& db, bool* tables) {
  Columns terms;
  Columns relations;
  db.each_row(sql::table_columns(kToolLayout.terms, kToolLayout.relations), [&](const Row& row) {
    Columns& table = row.text(0) == kToolLayout.terms ? terms : relations;
    table.emplace(row.text(1));
  });
  // Set before the layouts are tried, so that a table with unfamiliar columns still counts as
  // existing although the result is null.
  if (tables != nullptr) *tables = !terms.empty() || !relations.empty();
  // Tell the server's tables by their own identifier column: it is the one
  // that the tool's lacks.
  if (has_columns(kServerLayout, terms, relations)) return &kServerLayout;
  // Only the presence of the four columns is checked; further columns do not prevent a match.
  if (has_columns(kToolLayout, terms, relations)) return &kToolLayout;
  return nullptr;
}

std::string no_layout_message(const std::string& database, bool tables_exist,
                              const std::string& init_command) {
  const std::string names = std::string(kToolLayout.terms) + " and " + kToolLayout.relations;
  if (!tables_exist) {
    return "database " + database + " holds neither layout: it has no tables " + names +
           "; create them with " + init_command;
  }
  // The caller passes the term table's two columns in the order to print: text first for the tool,
  // identifier first for the server.
  auto tables = [](const Layout& layout, const char* first, const char* second) {
    return std::string(layout.terms) + "(" + first + ", " + second + ") with " + layout.relations +
           "(" + layout.general + ", " + layout.specific + ")";
  };
  return "database " + database + " holds neither layout: the tool's is " +
         tables(kToolLayout, kToolLayout.term, kToolLayout.term_id) + ", the server's " +
         tables(kServerLayout, kServerLayout.term_id, kServerLayout.term) + "; " + init_command +
         " creates either in a database without " + names;
}

bool storable_term(const Layout& layout, std::string_view text) {
  if (text.size() > layout.max_term_length) return false;
  // Answered before the loop, which would accept an empty text for either layout.
  if (text.empty()) return layout.empty_term;
  for (char c : text) {
    bool lower = c >= 'a' && c <= 'z';
    bool upper = c >= 'A' && c <= 'Z';
    bool digit = c >= '0' && c <= '9';
    // One byte outside the ranges refuses the whole text: the K of "Kot" fails for the tool but
    // not for the server, and a non-ASCII letter in UTF-8 fails for both.
    if (!(lower || digit || (upper && layout.uppercase))) return false;
  }
  return true;
}

}  // namespace ontologie
