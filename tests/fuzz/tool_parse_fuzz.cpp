// Fuzzes the tool's command parse, OntComm::extract, the way the program
// reaches it: the input's NUL bytes separate arguments, which are joined
// with one space after each, as the command line is.
//
// The parsed kind and words are compared with a separate model of the
// grammar: the command word is the first run of lowercase letters, then
// after any spaces up to two runs of lowercase letters and digits; a
// command is known only when the text is its word and as many of those
// runs as it was given, each followed by one space. The kind
// must be one of the listed ones, the words only lowercase ASCII letters and
// digits, and a text without a command word must leave the words of the
// previous parse as they were.
#include <cstdint>
#include <memory>
#include <string>

#include "settings/db_settings.h"
#include "tests/fuzz/fuzz_check.h"
#include "tool/ont_comm.h"

namespace tool {

namespace {

bool is_lower(char c) { return c >= 'a' && c <= 'z'; }
bool is_word(char c) { return is_lower(c) || (c >= '0' && c <= '9'); }

std::string command_text(const std::uint8_t* data, std::size_t size) {
  std::string text;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= size; ++i) {
    if (i == size || data[i] == 0) {
      text.append(reinterpret_cast<const char*>(data) + start, i - start);
      text.push_back(' ');
      start = i + 1;
    }
  }
  return text;
}

// The keyword's kind and how many argument words its command takes.
CommandName keyword_kind(const std::string& word, int* arguments) {
  static const struct {
    const char* word;
    CommandName kind;
    int arguments;
  } keywords[] = {{"insrel", CMD_INSREL, 2},   {"remrel", CMD_REMREL, 2},
                  {"quit", CMD_QUIT, 0},       {"newont", CMD_NEWONT, 0},
                  {"insterm", CMD_INSTERM, 1}, {"remterm", CMD_REMTERM, 1},
                  {"gen", CMD_GEN, 1},         {"genall", CMD_GENALL, 0}};
  for (const auto& keyword : keywords) {
    if (word == keyword.word) {
      *arguments = keyword.arguments;
      return keyword.kind;
    }
  }
  return CMD_UNKNOWN;
}

bool only_blanks(const std::string& text, std::size_t from) {
  return text.find_first_not_of(' ', from) == std::string::npos;
}

// Returns false when the text holds no command word. A command is unknown
// unless the text is its word and its first one or two argument words
// (no more than it takes), each followed by one space.
bool model(const std::string& text, CommandName& kind, std::string& arg1, std::string& arg2) {
  std::size_t i = 0;
  while (i < text.size() && !is_lower(text[i])) ++i;
  if (i == text.size()) return false;
  auto take = [&](bool (*in_word)(char)) {
    std::size_t start = i;
    while (i < text.size() && in_word(text[i])) ++i;
    return text.substr(start, i - start);
  };
  auto skip_spaces = [&] {
    while (i < text.size() && text[i] == ' ') ++i;
  };
  int arguments = 0;
  const std::string word = take(is_lower);
  kind = keyword_kind(word, &arguments);
  skip_spaces();
  arg1 = take(is_word);
  skip_spaces();
  arg2 = take(is_word);
  const std::string as_written[] = {word + " ", word + " " + arg1 + " ",
                                    word + " " + arg1 + " " + arg2 + " "};
  bool written = false;
  for (int given = 0; given <= arguments && given < 3; ++given) {
    written = written || text == as_written[given];
  }
  if (!written) kind = CMD_UNKNOWN;
  return true;
}

bool listed_kind(CommandName kind) { return kind <= CMD_NEWONT; }

bool only_word_characters(const std::string& text) {
  for (char c : text) {
    if (!is_word(c)) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // One object for the whole run, as the words of a parse that finds no
  // command word must survive from the parse before.
  static OntComm* ont = new OntComm(settings::DbSettings{});
  const Params before = ont->parsed();
  const std::string text = command_text(data, size);

  ont->extract(text);
  const Params& after = ont->parsed();
  FUZZ_CHECK(listed_kind(after.cmd), "the command kind is one of the listed ones");
  FUZZ_CHECK(only_word_characters(after.arg1), "arg1 holds only lowercase letters and digits");
  FUZZ_CHECK(only_word_characters(after.arg2), "arg2 holds only lowercase letters and digits");

  CommandName kind = CMD_NONE;
  std::string arg1, arg2;
  if (!model(text, kind, arg1, arg2)) {
    FUZZ_CHECK(after.cmd == (only_blanks(text, 0) ? CMD_NONE : CMD_UNKNOWN),
               "a text without a command word gives CMD_NONE, or CMD_UNKNOWN if not blank");
    FUZZ_CHECK(after.arg1 == before.arg1 && after.arg2 == before.arg2,
               "a text without a command word keeps the words");
    return 0;
  }
  FUZZ_CHECK(after.cmd == kind, "the command kind follows the grammar");
  FUZZ_CHECK(after.arg1 == arg1, "arg1 follows the grammar");
  FUZZ_CHECK(after.arg2 == arg2, "arg2 follows the grammar");
  return 0;
}

}  // namespace tool
