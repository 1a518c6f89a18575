// The command grammar: a command word of lowercase letters, then up to two
// argument words of lowercase letters and digits, each word followed by one
// space.
#ifndef ONTOLOGIE_TOOL_PARSER_H_
#define ONTOLOGIE_TOOL_PARSER_H_

#include <string>

#include "tool/params.h"

namespace tool {

extern const char* const command_pattern;

// Matches `command` against `pattern` (groups: command word, first and
// second argument) and fills `params`. cmd is CMD_NONE for a text of blanks
// only. It is the kind of the command named by the word when the text reads
// as its words were given: it is the words the match took, in order, each
// followed by one space (the last one's may be missing), and no more
// argument words than the command takes (commands.h); so "insterm  " is
// insterm of the empty term. Otherwise cmd is CMD_UNKNOWN: "insterm Cat",
// "insterm big cat", "insterm caf\xc3\xa9", "insrel  horse " (an empty word
// before another), " insterm cat ", "insterm9 ", a word that names no
// command, a text where nothing matches. arg1 and arg2 are replaced only on
// a match. Throws OntCommError(REGEX_ERROR) when the pattern cannot be
// compiled, leaving cmd at CMD_NONE.
void parse_command(const std::string& command, const std::string& pattern, Params& params);

}  // namespace tool

#endif  // ONTOLOGIE_TOOL_PARSER_H_
