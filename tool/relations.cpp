// Relations: insrel and remrel, arg1 being the general term, arg2 the specific.
#include "tool/db_calls.h"
#include "tool/ont_comm.h"
#include "tool/ont_comm_error.h"
#include "tool/statements.h"

namespace tool {

// A pair already stored is refused by the table's primary key; that refusal
// is the insertion's failure.
void OntComm::insert_relation() {
  const std::string gen = get_id_term(params.arg1);
  const std::string spec = get_id_term(params.arg2);
  if (!execute_change(connection, insert_relation_statement(gen, spec))) {
    throw OntCommError(INSERT_RELATION_FAILED);
  }
}

// Removing a pair that is not stored deletes nothing and succeeds.
void OntComm::remove_relation() {
  const std::string gen = get_id_term(params.arg1);
  const std::string spec = get_id_term(params.arg2);
  if (!execute_change(connection, delete_relation_statement(gen, spec))) {
    throw OntCommError(REMOVE_RELATION_FAILED);
  }
}

}  // namespace tool
