// The command grammar, on command texts as the entry builds them (each
// argument followed by one space). Parsing never touches the database.
#include "tool/parser.h"

#include <gtest/gtest.h>

#include "tool/ont_comm.h"
#include "tool/ont_comm_error.h"

namespace tool {

namespace {

struct ParseCase {
  const char* text;
  CommandName cmd;
  const char* arg1;
  const char* arg2;
};

const ParseCase kCases[] = {
    // Keywords, and only whole words select them.
    {"insrel animal cat ", CMD_INSREL, "animal", "cat"},
    {"remrel animal cat ", CMD_REMREL, "animal", "cat"},
    {"insterm cat ", CMD_INSTERM, "cat", ""},
    {"remterm cat ", CMD_REMTERM, "cat", ""},
    {"gen dog ", CMD_GEN, "dog", ""},
    {"genall ", CMD_GENALL, "", ""},
    {"quit ", CMD_QUIT, "", ""},
    {"newont ", CMD_NEWONT, "", ""},
    {"insterm ", CMD_INSTERM, "", ""},
    {"generalize ", CMD_UNKNOWN, "", ""},
    {"gens ", CMD_UNKNOWN, "", ""},
    {"hello world ", CMD_UNKNOWN, "world", ""},
    // Text after the second argument, or more argument words than the
    // command takes, makes the command unknown.
    {"insrel a b c ", CMD_UNKNOWN, "a", "b"},
    {"insterm big cat ", CMD_UNKNOWN, "big", "cat"},
    {"gen dog cat ", CMD_UNKNOWN, "dog", "cat"},
    {"quit now ", CMD_UNKNOWN, "now", ""},
    {"newont x ", CMD_UNKNOWN, "x", ""},
    {"genall x ", CMD_UNKNOWN, "x", ""},
    {"insrel a b", CMD_INSREL, "a", "b"},
    // Each word is followed by one space: any other space stands for an
    // empty word, and the pattern, which takes any number of spaces as one,
    // would read the words after it where they were not given.
    {"insrel  horse ", CMD_UNKNOWN, "horse", ""},
    {"insrel   a     b ", CMD_UNKNOWN, "a", "b"},
    {"  insterm cat ", CMD_UNKNOWN, "cat", ""},
    {" insterm ", CMD_UNKNOWN, "", ""},
    {"insterm cat  ", CMD_UNKNOWN, "cat", ""},
    {"quit  ", CMD_UNKNOWN, "", ""},
    // An empty word read where it was given, last, is the empty term.
    {"insterm  ", CMD_INSTERM, "", ""},
    {"insrel horse  ", CMD_INSREL, "horse", ""},
    {"insrel   ", CMD_INSREL, "", ""},
    {"insterm   ", CMD_UNKNOWN, "", ""},
    // Capitals are neither word characters nor separators: text that the
    // pattern did not take makes the command unknown.
    {"QUIT ", CMD_UNKNOWN, "", ""},
    {"INSTERM cat ", CMD_UNKNOWN, "", ""},
    {"Quit ", CMD_UNKNOWN, "", ""},
    {"insTerm ", CMD_UNKNOWN, "", ""},
    {"insterm Cat ", CMD_UNKNOWN, "", ""},
    {"12ABinsterm cat ", CMD_UNKNOWN, "cat", ""},
    // A digit right after the command word would start the first argument
    // inside the word given.
    {"insterm9 ", CMD_UNKNOWN, "9", ""},
    {"insterm9 cat ", CMD_UNKNOWN, "9", "cat"},
    {"insterm 42 ", CMD_INSTERM, "42", ""},
    // An argument ends at its first character that is no letter or digit.
    {"insterm ca-t ", CMD_UNKNOWN, "ca", ""},
    {"insterm\tcat ", CMD_UNKNOWN, "", ""},
    {"insterm caf\xc3\xa9 ", CMD_UNKNOWN, "caf", ""},
    {"insterm na\xc3\xafve ", CMD_UNKNOWN, "na", ""},
    // Blanks only: no command.
    {"", CMD_NONE, "", ""},
    {" ", CMD_NONE, "", ""},
    {"     ", CMD_NONE, "", ""},
    // No lowercase letter, but text: no command that could run.
    {"12 AB 3 ", CMD_UNKNOWN, "", ""},
};

TEST(Parser, CommandTexts) {
  for (const ParseCase& c : kCases) {
    OntComm ont{settings::DbSettings{}};
    ont.extract(c.text);
    EXPECT_EQ(ont.parsed().cmd, c.cmd) << '"' << c.text << '"';
    EXPECT_EQ(ont.parsed().arg1, c.arg1) << '"' << c.text << '"';
    EXPECT_EQ(ont.parsed().arg2, c.arg2) << '"' << c.text << '"';
  }
}

// The arguments are rewritten only when the pattern matches; the kind is
// reset on every parse.
TEST(Parser, TextWithoutCommandKeepsTheLastArguments) {
  OntComm ont{settings::DbSettings{}};
  ont.extract("insrel animal cat ");
  ont.extract("  ");
  EXPECT_EQ(ont.parsed().cmd, CMD_NONE);
  EXPECT_EQ(ont.parsed().arg1, "animal");
  EXPECT_EQ(ont.parsed().arg2, "cat");
  ont.extract("quit ");
  EXPECT_EQ(ont.parsed().cmd, CMD_QUIT);
  EXPECT_EQ(ont.parsed().arg1, "");
  EXPECT_EQ(ont.parsed().arg2, "");
}

TEST(Parser, PatternThatDoesNotCompileIsRegexError) {
  Params params;
  params.cmd = CMD_GEN;
  params.arg1 = "dog";
  try {
    parse_command("gen dog ", "([a-z]+", params);
    FAIL() << "no error raised";
  } catch (const OntCommError& error) {
    EXPECT_EQ(error.code, REGEX_ERROR);
    EXPECT_EQ(error.message(), "#6 : regex error");
  }
  EXPECT_EQ(params.cmd, CMD_NONE);
  EXPECT_EQ(params.arg1, "dog");
}

// The matcher records only the groups up to the last one that took part;
// fewer groups must leave the missing arguments alone rather than be read.
TEST(Parser, PatternWithFewerGroupsSetsOnlyTheirArguments) {
  Params params;
  params.arg1 = "old1";
  params.arg2 = "old2";
  parse_command("insterm cat ", "([a-z]+) ([a-z]+)", params);
  EXPECT_EQ(params.cmd, CMD_INSTERM);
  EXPECT_EQ(params.arg1, "cat");
  EXPECT_EQ(params.arg2, "old2");
  parse_command("quit ", "[a-z]+", params);
  EXPECT_EQ(params.cmd, CMD_NONE);
}

}  // namespace

}  // namespace tool
