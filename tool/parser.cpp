#include "tool/parser.h"

#include "matcher/regex.h"
#include "tool/commands.h"
#include "tool/ont_comm_error.h"

namespace tool {

const char* const command_pattern = "([a-z]+)[ ]*([a-z0-9]*)[ ]*([a-z0-9]*)";

namespace {

bool only_blanks(const std::string& text, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to; ++i) {
    if (text[i] != ' ') return false;
  }
  return true;
}

// The argument words that the match took.
int arguments_given(const matcher::RegexMatch& match) {
  int given = 0;
  for (std::size_t i = 1; i < match.atoms.size(); ++i) given += match.atoms[i].length() > 0;
  return given;
}

// A command runs only when the match took the whole text but blanks, and
// the command takes as many argument words as were given: otherwise a part
// of what was typed would be ignored, and it would run on something else.
bool whole_command(const std::string& command, const matcher::RegexMatch& match,
                   const Command& known) {
  return arguments_given(match) <= known.arguments && only_blanks(command, 0, match.start()) &&
         only_blanks(command, match.start() + match.length(), command.size());
}

}  // namespace

void parse_command(const std::string& command, const std::string& pattern, Params& params) {
  params.cmd = CMD_NONE;
  try {
    matcher::Regex regex;
    regex.exec(command, pattern, 0);
    if (regex.matches.empty()) {
      if (!only_blanks(command, 0, command.size())) params.cmd = CMD_UNKNOWN;
      return;
    }
    const matcher::RegexMatch& match = regex.matches.front();
    if (match.atoms.empty()) return;
    if (match.atoms.size() > 1) params.arg1 = static_cast<std::string>(match.atoms[1]);
    if (match.atoms.size() > 2) params.arg2 = static_cast<std::string>(match.atoms[2]);
    const Command* known = command_with_word(static_cast<std::string>(match.atoms[0]));
    bool whole = known != nullptr && whole_command(command, match, *known);
    params.cmd = whole ? known->kind : CMD_UNKNOWN;
  } catch (const matcher::Regex::CompileException&) {
    throw OntCommError(REGEX_ERROR);
  }
}

}  // namespace tool
