// The statements of the tool phase, and the query plans of the lookups.
#include <cstdio>
#include <stdexcept>

#include "bench/loadgen/phase_sql.h"
#include "bench/loadgen/subcommands.h"
#include "ontologie/concept_stream.h"
#include "ontologie/layout.h"
#include "ontologie/statements.h"
#include "settings/db_settings.h"

namespace loadgen {

namespace {

// The layout that --layout names, ontologie's definition of it.
const ontologie::Layout& layout_option(const Options& options) {
  const ontologie::Layout* layout = ontologie::layout_named(options.text("layout", "server"));
  if (layout == nullptr) throw std::invalid_argument("--layout must be server or tool");
  return *layout;
}

}  // namespace

int session_mode_command(const Options&) {
  std::printf("%s\n", settings::kSessionModeStatement);
  return 0;
}

// layout --layout server|tool: the names of the layout's tables and
// columns as shell assignments, for the scripts to eval.
int layout_command(const Options& options) {
  const ontologie::Layout& layout = layout_option(options);
  std::printf("terms=%s relations=%s term=%s id=%s general=%s specific=%s\n", layout.terms,
              layout.relations, layout.term, layout.term_id, layout.general, layout.specific);
  return 0;
}

bool is_traversal(const std::string& name) {
  return name == "ancestors" || name == "descendants" || name == "paths";
}

// The one statement of ontologie's traversal `name` from the term numbered
// start.
std::string traversal_statement(const std::string& name, const ontologie::Layout& layout,
                                long start) {
  const std::string list = "(" + std::to_string(start) + ")";
  if (name == "descendants")
    return ontologie::sql::reached_levels(layout, layout.general, layout.specific, list);
  if (name == "paths")
    return ontologie::sql::reached_steps(layout, layout.specific, layout.general, list);
  return ontologie::sql::reached_levels(layout, layout.specific, layout.general, list);
}

// statements --case insterm|gen --term T: one statement a line; --case
// export --layout server|tool: the statement that ontologie's export
// streams; --case ancestors|descendants|paths --layout server|tool --start
// ID: the traversal's statement from the term numbered ID.
int statements_command(const Options& options) {
  std::string name = options.text("case", "");
  if (name == "export") {
    std::printf("%s\n", ontologie::concepts_query(layout_option(options)).c_str());
    return 0;
  }
  if (is_traversal(name)) {
    long start = options.number("start", 0);
    if (start <= 0) throw std::invalid_argument("--start must be a term's identifier");
    std::printf("%s\n", traversal_statement(name, layout_option(options), start).c_str());
    return 0;
  }
  std::string term = options.text("term", "");
  if (term.empty()) throw std::invalid_argument("--term is required");
  std::vector<std::string> statements;
  if (name == "insterm")
    statements = tool_insterm_statements(term);
  else if (name == "gen")
    statements = tool_gen_statements(target_from_environment(), term);
  else
    throw std::invalid_argument(
        "--case must be insterm, gen, export, ancestors, descendants or paths");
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
