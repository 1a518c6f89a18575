// The two table layouts that share the names termy and relacje: the
// command tool's and the knowledge-base server's. Statements take every
// table and column name from here.
#ifndef ONTOLOGIE_ONTOLOGIE_LAYOUT_H_
#define ONTOLOGIE_ONTOLOGIE_LAYOUT_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "ontologie/database.h"

namespace ontologie {

struct Layout {
  const char* name;             // "tool" or "server", as --layout spells it
  const char* terms;            // table of terms
  const char* term;             // its column of texts
  const char* term_id;          // its column of identifiers
  const char* relations;        // table of relations
  const char* general;          // its column of the more general term's identifier
  const char* specific;         // its column of the more specific term's identifier
  std::size_t max_term_length;  // the longest text its program stores
  bool uppercase;               // its program stores uppercase letters too
  bool self_relations;          // its program stores a term related to itself
  bool empty_term;              // its program stores the empty text as a term
  // The invisible column that ontologie adds to the terms for the search
  // that ignores letter case (search_index.cpp); neither program knows it.
  const char* folded_term = "Term_folded";
};

extern const Layout kToolLayout;
extern const Layout kServerLayout;

// The layout that --layout names, or null.
const Layout* layout_named(std::string_view name);

// The layout whose columns the database's termy and relacje have, or null
// when they have neither's (or do not exist). When tables is not null it
// is set to whether termy or relacje exists at all.
const Layout* detect_layout(Database& db, bool* tables = nullptr);

// The message for a database in which detect_layout finds neither layout,
// naming the next step: init_command (the command line that makes the
// tables) where neither table exists, and where one does, the columns of
// both layouts as well.
std::string no_layout_message(const std::string& database, bool tables_exist,
                              const std::string& init_command);

// Whether the layout's own program could have stored text as a term: ASCII
// digits and letters (lowercase only for the tool), not too long. The tool
// stores the empty text too.
bool storable_term(const Layout& layout, std::string_view text);

}  // namespace ontologie

#endif  // ONTOLOGIE_ONTOLOGIE_LAYOUT_H_
