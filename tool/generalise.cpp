// gen lists the direct generalisations of a term; genall has a fixed reply.
#include "tool/db_calls.h"
#include "tool/names.h"
#include "tool/ont_comm.h"
#include "tool/statements.h"

namespace tool {

// One line "<term, general>" per relation, in the order the database
// returns them, then "#0 ok"; "<term, >" alone when there is none.
//
// A relation whose general term has no row (left behind by changes made
// outside the tool) names no term, so it is no generalisation and is left
// out; a term whose relations all dangle reads like one with none.
std::string OntComm::generalize() {
  const std::string& text = params.arg1;
  const std::string id = get_id_term(text);
  const mysqlpp::StoreQueryResult relations = store_rows(connection, generalisations_statement(id));
  std::string reply;
  for (const mysqlpp::Row& relation : relations) {
    const std::string gen = column_text(relation, id_term_gen);
    const mysqlpp::StoreQueryResult names = store_rows(connection, term_name_statement(gen));
    if (names.empty()) continue;
    reply += "<" + text + ", " + column_text(names.front(), term) + ">\n";
  }
  if (reply.empty()) return "<" + text + ", >";
  return reply + "#0 ok";
}

std::string OntComm::generalize_all() { return "#-10 genall is not implemented yet"; }

}  // namespace tool
