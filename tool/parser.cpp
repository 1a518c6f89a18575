#include "tool/parser.h"

#include <vector>

#include "matcher/regex.h"
#include "tool/commands.h"
#include "tool/ont_comm_error.h"

namespace tool {

const char* const command_pattern = "([a-z]+)[ ]*([a-z0-9]*)[ ]*([a-z0-9]*)";

namespace {

bool only_blanks(const std::string& text) {
  return text.find_first_not_of(' ') == std::string::npos;
}

// The words of a command text as they were given: the text without the one
// space that ends it, cut at every space. An empty word, or a space before,
// after or beside another in a word of the command line, leaves an empty
// word of its own here.
std::vector<std::string> words_given(const std::string& command) {
  std::string text = command;
  if (!text.empty() && text.back() == ' ') text.pop_back();
  std::vector<std::string> words;
  std::size_t start = 0;
  for (;;) {
    std::size_t space = text.find(' ', start);
    words.push_back(text.substr(start, space - start));
    if (space == std::string::npos) return words;
    start = space + 1;
  }
}

// A command runs only when the pattern read every word where it was given
// (the command word first, then at most as many argument words as the
// command takes) and nothing else is left. Otherwise a part of what was
// typed would be dropped or would shift the words after it ("insrel ''
// horse" would store horse above the empty term), and the command would
// run on something else.
bool read_as_given(const std::string& command, const matcher::RegexMatch& match,
                   const Command& known) {
  std::vector<std::string> given = words_given(command);
  if (given.size() > static_cast<std::size_t>(known.arguments) + 1) return false;
  if (given.size() > match.atoms.size()) return false;
  for (std::size_t i = 0; i < given.size(); ++i) {
    if (given[i] != static_cast<std::string>(match.atoms[i])) return false;
  }
  return true;
}

}  // namespace

void parse_command(const std::string& command, const std::string& pattern, Params& params) {
  params.cmd = CMD_NONE;
  try {
    matcher::Regex regex;
    regex.exec(command, pattern, 0);
    if (regex.matches.empty()) {
      if (!only_blanks(command)) params.cmd = CMD_UNKNOWN;
      return;
    }
    const matcher::RegexMatch& match = regex.matches.front();
    if (match.atoms.empty()) return;
    if (match.atoms.size() > 1) params.arg1 = static_cast<std::string>(match.atoms[1]);
    if (match.atoms.size() > 2) params.arg2 = static_cast<std::string>(match.atoms[2]);
    const Command* known = command_with_word(static_cast<std::string>(match.atoms[0]));
    bool as_given = known != nullptr && read_as_given(command, match, *known);
    params.cmd = as_given ? known->kind : CMD_UNKNOWN;
  } catch (const matcher::Regex::CompileException&) {
    throw OntCommError(REGEX_ERROR);
  }
}

}  // namespace tool
