#include "ontologie/commands.h"

namespace ontologie {

const std::vector<CommandEntry>& command_table() {
  static const std::vector<CommandEntry> table = {
      {"terms", "every term, sorted bytewise", add_terms},
      {"relations", "every relation as GENERAL<TAB>SPECIFIC, sorted", add_relations},
  };
  return table;
}

}  // namespace ontologie
