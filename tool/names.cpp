#include "tool/names.h"

namespace tool {

const std::string terms = "termy";
const std::string rels = "relacje";
const std::string term = "Term";
const std::string id_term = "ID_Term";
const std::string id_term_gen = "ID_TermGen";
const std::string id_term_spec = "ID_TermSpec";

}  // namespace tool
