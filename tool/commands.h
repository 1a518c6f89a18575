// The tool's commands, one row each: the command word, the kind that the
// parser gives it, how many argument words it takes, and what runs it.
#ifndef ONTOLOGIE_TOOL_COMMANDS_H_
#define ONTOLOGIE_TOOL_COMMANDS_H_

#include <string>

#include "tool/params.h"

namespace tool {

class OntComm;

struct Command {
  const char* word;
  CommandName kind;
  int arguments;  // the most argument words it takes
  // Runs the command on an OntComm whose connection is open with the
  // database selected; returns the reply or throws OntCommError.
  std::string (*run)(OntComm& ont);
};

// The command with this word (whole words only), or null.
const Command* command_with_word(const std::string& word);
// The command of this kind, or null for CMD_NONE and CMD_UNKNOWN.
const Command* command_of_kind(CommandName kind);

}  // namespace tool

#endif  // ONTOLOGIE_TOOL_COMMANDS_H_
