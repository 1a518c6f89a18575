// The statements of the tool phase, and the query plans of the lookups.
#include <cstdio>
#include <stdexcept>

#include "bench/loadgen/phase_sql.h"
#include "bench/loadgen/subcommands.h"
#include "settings/db_settings.h"

namespace loadgen {

int session_mode_command(const Options&) {
  std::printf("%s\n", settings::kSessionModeStatement);
  return 0;
}

// statements --case insterm|gen --term T: one statement a line.
int statements_command(const Options& options) {
  std::string name = options.text("case", "");
  std::string term = options.text("term", "");
  if (term.empty()) throw std::invalid_argument("--term is required");
  std::vector<std::string> statements;
  if (name == "insterm")
    statements = tool_insterm_statements(term);
  else if (name == "gen")
    statements = tool_gen_statements(target_from_environment(), term);
  else
    throw std::invalid_argument("--case must be insterm or gen");
  for (const std::string& s : statements) std::printf("%s\n", s.c_str());
  return 0;
}

// explain --layout server|tool --term T: each lookup, then its plan.
int explain_command(const Options& options) {
  std::string layout = options.text("layout", "server");
  std::string term = options.text("term", "");
  if (term.empty()) throw std::invalid_argument("--term is required");
  DbTarget target = target_from_environment();
  for (const std::string& statement : plan_statements(target, layout, term))
    std::printf("%s: %s\n%s\n", layout.c_str(), statement.c_str(),
                explain(target, statement).c_str());
  return 0;
}

}  // namespace loadgen
