// The statements behind the tool and query-plan phases, built where the
// programs build theirs, with identifiers read from the tables rather than
// assumed from the preload's numbering.
#ifndef ONTOLOGIE_BENCH_LOADGEN_PHASE_SQL_H_
#define ONTOLOGIE_BENCH_LOADGEN_PHASE_SQL_H_

#include <string>
#include <vector>

#include "bench/loadgen/db_settings.h"

namespace loadgen {

// The statements `ontcomm insterm TERM` sends when the term is new.
std::vector<std::string> tool_insterm_statements(const std::string& term);

// The statements `ontcomm gen TERM` sends on the tool's tables as they are
// now: the identifier lookup, the relations, one name lookup per relation.
// Throws std::runtime_error when the term is missing or a lookup fails.
std::vector<std::string> tool_gen_statements(const DbTarget& target, const std::string& term);

// The lookups of the server's commands on a stored term (layout "server")
// or of the tool's gen (layout "tool"), for EXPLAIN.
std::vector<std::string> plan_statements(const DbTarget& target, const std::string& layout,
                                         const std::string& term);

// "EXPLAIN statement" on the database, as tab-separated lines with a header.
std::string explain(const DbTarget& target, const std::string& statement);

}  // namespace loadgen

#endif  // ONTOLOGIE_BENCH_LOADGEN_PHASE_SQL_H_
