// newont: drops the tool's two tables and creates them again, empty.
#include "tool/db_calls.h"
#include "tool/names.h"
#include "tool/ont_comm.h"
#include "tool/ont_comm_error.h"
#include "tool/statements.h"

namespace tool {

// The server keeps tables of the same names in its own layout: they are
// left alone, since dropping them would destroy its knowledge base.
// Relations go first, so that a failure never leaves relations behind
// that point into a fresh table of terms.
void OntComm::new_ont() {
  if (!store_rows(connection, server_columns_statement()).empty()) {
    throw OntCommError(CREATE_TABLES_FAILED);
  }
  const std::string statements[] = {
      drop_table_statement(rels),
      create_relations_statement(),
      drop_table_statement(terms),
      create_terms_statement(),
  };
  for (const std::string& statement : statements) {
    if (!execute_change(connection, statement)) throw OntCommError(CREATE_TABLES_FAILED);
  }
}

}  // namespace tool
