/*
 * Pairs each command's name with a line of description and its add_ function, in one table built
 * on the first call and returned by reference afterwards.
 */
#include "ontologie/commands.h"

namespace ontologie {

const std::vector<CommandEntry>& command_table() {
  static const std::vector<CommandEntry> table = {
      {"terms", "every term, sorted bytewise", add_terms},
      {"relations", "every relation as GENERAL<TAB>SPECIFIC, sorted", add_relations},
      {"export", "the whole ontology as SKOS (Turtle, N-Triples), CSV, JSON or DOT", add_export},
      {"import", "adds the ontology of a file, or with --replace replaces the stored one",
       add_import},
  };
  return table;
}

}  // namespace ontologie
