// Terms: the identifier lookup, insterm and remterm.
#include "tool/db_calls.h"
#include "tool/names.h"
#include "tool/ont_comm.h"
#include "tool/ont_comm_error.h"
#include "tool/statements.h"

namespace tool {

std::string OntComm::get_id_term(std::string text) {
  const mysqlpp::StoreQueryResult rows = store_rows(connection, id_lookup_statement(text));
  if (rows.size() != 1) throw OntCommError(TERM_NOT_FOUND);
  return column_text(rows.front(), id_term);
}

// The existence test comes before the length test, so an overlong term is
// looked up too; the grammar admits only ASCII, so bytes are characters.
void OntComm::insert_term() {
  const std::string& text = params.arg1;
  if (store_rows(connection, term_rows_statement(text)).size() != 0) {
    throw OntCommError(TERM_EXISTS);
  }
  if (text.size() > static_cast<std::size_t>(term_size)) throw OntCommError(TERM_TOO_LONG);
  if (!execute_change(connection, insert_term_statement(text))) {
    throw OntCommError(INSERT_TERM_FAILED);
  }
}

// A term on either side of a relation stays, so no relation ever names a
// missing term.
void OntComm::remove_term() {
  const std::string id = get_id_term(params.arg1);
  if (store_rows(connection, term_relations_statement(id)).size() != 0) {
    throw OntCommError(TERM_RELATED);
  }
  if (!execute_change(connection, delete_term_statement(id))) {
    throw OntCommError(REMOVE_TERM_FAILED);
  }
}

}  // namespace tool
