/*
 * Ties each command word to its kind, its argument limit and the function that runs it. The
 * parser's kind leads OntComm::dispatch to a row through command_of_kind, and the row's function
 * calls back into OntComm. CommandOperations is a friend of that class, which is how the table
 * reaches its private operations.
 */
#include "tool/commands.h"

#include "tool/ont_comm.h"
#include "tool/ont_comm_error.h"

namespace tool {

// The operations are OntComm's own; these give each the shape of a row.
struct CommandOperations {
  static std::string ok() { return "#0 ok"; }
  static std::string insert_relation(OntComm& ont) {
    ont.insert_relation();
    return ok();
  }
  static std::string remove_relation(OntComm& ont) {
    ont.remove_relation();
    return ok();
  }
  static std::string insert_term(OntComm& ont) {
    ont.insert_term();
    return ok();
  }
  static std::string remove_term(OntComm& ont) {
    ont.remove_term();
    return ok();
  }
  static std::string generalize(OntComm& ont) { return ont.generalize(); }
  static std::string generalize_all(OntComm& ont) { return ont.generalize_all(); }
  // Leaves by exception, so the farewell takes the same way out as an error message and no reply
  // is returned.
  static std::string quit(OntComm&) { throw OntCommError(BYE); }
  static std::string new_ont(OntComm& ont) {
    ont.new_ont();
    return ok();
  }
};

namespace {

using Run = CommandOperations;

// Words are compared whole, so the order of the rows never changes which
// one a word selects.
const Command kCommands[] = {
    {"insrel", CMD_INSREL, 2, Run::insert_relation},
    {"remrel", CMD_REMREL, 2, Run::remove_relation},
    {"quit", CMD_QUIT, 0, Run::quit},
    {"newont", CMD_NEWONT, 0, Run::new_ont},
    {"insterm", CMD_INSTERM, 1, Run::insert_term},
    {"remterm", CMD_REMTERM, 1, Run::remove_term},
    {"gen", CMD_GEN, 1, Run::generalize},
    {"genall", CMD_GENALL, 0, Run::generalize_all},
};

}  // namespace

// The pointer leads into a static table, so it stays valid and must not be freed.
const Command* command_with_word(const std::string& word) {
  for (const Command& command : kCommands) {
    if (word == command.word) return &command;
  }
  return nullptr;
}

const Command* command_of_kind(CommandName kind) {
  for (const Command& command : kCommands) {
    if (command.kind == kind) return &command;
  }
  return nullptr;
}

}  // namespace tool
