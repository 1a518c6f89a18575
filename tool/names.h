// Names of the tool's tables and columns, and the greatest term length.
//
// Every statement takes its table and column names from these constants,
// which take them from the one definition of the layout (schema/layouts.h).
#ifndef ONTOLOGIE_TOOL_NAMES_H_
#define ONTOLOGIE_TOOL_NAMES_H_

#include <string>

#include "schema/layouts.h"

namespace tool {

extern const std::string terms;         // table of terms
extern const std::string rels;          // table of relations
extern const std::string term;          // a term's text
extern const std::string id_term;       // a term's identifier
extern const std::string id_term_gen;   // the more general term
extern const std::string id_term_spec;  // the more specific term

// Greatest number of characters in a term: the width of column Term and the
// limit that the insertion enforces.
constexpr int term_size = schema::tool_layout::kLongestTerm;

}  // namespace tool

#endif  // ONTOLOGIE_TOOL_NAMES_H_
