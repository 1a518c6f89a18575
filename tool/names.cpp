/*
 * Copies the schema's layout names into strings at start-up, so static initialisers in other files
 * must not rely on them.
 */
#include "tool/names.h"

#include "schema/layouts.h"

namespace tool {

const std::string terms = schema::kTerms;
const std::string rels = schema::kRelations;
const std::string term = schema::tool_layout::kTerm;
const std::string id_term = schema::tool_layout::kId;
const std::string id_term_gen = schema::tool_layout::kGeneral;
const std::string id_term_spec = schema::tool_layout::kSpecific;

}  // namespace tool
