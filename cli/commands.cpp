/*
 * Pairs each command's name and summary with the function that sets it up, and gives those
 * functions a shared way to declare a required term. At start run_parsed in app.cpp walks the
 * table, makes a subcommand for each row and calls the row's setup on it, keeping the action that
 * comes back. Setup gets no Context, so it can only declare arguments; the database comes in when
 * the one chosen action runs after the parse.
 */
#include "cli/commands.h"

namespace ontologie::cli {

const std::vector<CommandEntry>& command_table() {
  // Built on the first call and kept until the program ends, so the reference returned stays
  // valid.
  static const std::vector<CommandEntry> table = {
      {"terms", "every term, sorted bytewise", add_terms},
      {"relations", "every relation as GENERAL<TAB>SPECIFIC, sorted", add_relations},
      {"broader", "the direct generalisations of a term", add_broader},
      {"narrower", "the direct specialisations of a term", add_narrower},
      {"ancestors", "every generalisation of a term, as DISTANCE<TAB>TERM", add_ancestors},
      {"descendants", "every specialisation of a term, as DISTANCE<TAB>TERM", add_descendants},
      {"paths", "every path up from a term, to a top term or to where a cycle closes", add_paths},
      {"common", "the lowest common generalisations of two terms", add_common},
      {"check", "cycles, self-relations, missing terms, duplicate texts", add_check},
      {"stats", "counts of terms, relations, top terms, leaves, cycles", add_stats},
      {"export", "the whole ontology as SKOS (Turtle, N-Triples), CSV, JSON or DOT", add_export},
      {"import", "adds the ontology of a file, or with --replace replaces the stored one",
       add_import},
      {"diff", "what import --sync of a file would change, or what differs between two files",
       add_diff},
      {"draw", "a picture of a term's neighbourhood, as SVG or PNG", add_draw},
      {"init", "create the empty tables of --layout tool or server, where there are none",
       add_init},
      {"history", "the record of changes: list it, or enable, disable, status", add_history},
      {"revert", "undo an entry of the record, or --to return to one, as a new entry", add_revert},
      {"serve", "the web service: pages and a JSON API over the same queries", add_serve},
      {"index", "add (or drop) the tool layout's secondary indexes", add_index},
      {"user", "accounts of the web service: add, password, role, list, remove, token", add_user},
  };
  return table;
}

std::shared_ptr<std::string> add_term_argument(CLI::App& command, const char* name,
                                               const char* description) {
  // CLI11 keeps a reference to the string and fills it during the parse, after this function has
  // returned. The caller's action must capture the pointer, or the string is gone by then.
  auto term = std::make_shared<std::string>();
  command.add_option(name, *term, description)->required();
  return term;
}

}  // namespace ontologie::cli
