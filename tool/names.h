// Names of the tool's tables and columns, and the greatest term length.
//
// Every statement takes its table and column names from these constants,
// so the layout is named in one place only.
#ifndef ONTOLOGIE_TOOL_NAMES_H_
#define ONTOLOGIE_TOOL_NAMES_H_

#include <string>

namespace tool {

extern const std::string terms;         // "termy": table of terms
extern const std::string rels;          // "relacje": table of relations
extern const std::string term;          // "Term": a term's text
extern const std::string id_term;       // "ID_Term": a term's identifier
extern const std::string id_term_gen;   // "ID_TermGen": the more general term
extern const std::string id_term_spec;  // "ID_TermSpec": the more specific term

// Greatest number of characters in a term: the width of column Term and the
// limit that the insertion enforces.
constexpr int term_size = 60;

}  // namespace tool

#endif  // ONTOLOGIE_TOOL_NAMES_H_
