#include "tool/parser.h"

#include "matcher/regex.h"
#include "tool/ont_comm_error.h"

namespace tool {

const char* const command_pattern = "([a-z]+)[ ]*([a-z0-9]*)[ ]*([a-z0-9]*)";

namespace {

struct Keyword {
  const char* word;
  CommandName kind;
};

// Whole-word comparisons, so the order never changes the outcome.
const Keyword kKeywords[] = {
    {"insrel", CMD_INSREL},   {"remrel", CMD_REMREL},   {"quit", CMD_QUIT}, {"newont", CMD_NEWONT},
    {"insterm", CMD_INSTERM}, {"remterm", CMD_REMTERM}, {"gen", CMD_GEN},   {"genall", CMD_GENALL},
};

CommandName command_kind(const matcher::RegexMatchAtom& word) {
  for (const Keyword& keyword : kKeywords) {
    if (word == std::string(keyword.word)) return keyword.kind;
  }
  return CMD_UNKNOWN;
}

}  // namespace

void parse_command(const std::string& command, const std::string& pattern, Params& params) {
  params.cmd = CMD_NONE;
  try {
    matcher::Regex regex;
    regex.exec(command, pattern, 0);
    if (regex.matches.empty() || regex.matches.front().atoms.empty()) return;
    const std::vector<matcher::RegexMatchAtom>& atoms = regex.matches.front().atoms;
    params.cmd = command_kind(atoms[0]);
    if (atoms.size() > 1) params.arg1 = static_cast<std::string>(atoms[1]);
    if (atoms.size() > 2) params.arg2 = static_cast<std::string>(atoms[2]);
  } catch (const matcher::Regex::CompileException&) {
    throw OntCommError(REGEX_ERROR);
  }
}

}  // namespace tool
