// The load generator's command line: each command's own options, the words
// after "--", and what it refuses.
#include "bench/loadgen/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs the parser as main would, with a program name put in front. The argv pointers point into
// the strings of words, the function's own copy, so they are collected after the insert, which
// could move the strings. The captures keep what the parser prints out of the test's output.
loadgen::ParsedCommandLine parse(std::vector<std::string> words) {
  words.insert(words.begin(), "loadgen");
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  loadgen::ParsedCommandLine parsed =
      loadgen::parse_command_line(static_cast<int>(argv.size()), argv.data());
  testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
  return parsed;
}

TEST(CommandLine, GivesTheCommandItsOptionsAndTheProgramAfterTheSeparator) {
  const loadgen::ParsedCommandLine parsed =
      parse({"exec", "--label", "gen1,c", "--strict", "--expect", "#0 ok\n", "--", "echo", "--x"});
  ASSERT_NE(parsed.command, nullptr);
  EXPECT_STREQ(parsed.command->word, "exec");
  EXPECT_EQ(parsed.options.text("label", ""), "gen1,c");
  EXPECT_EQ(parsed.options.text("expect", ""), "#0 ok\n");
  EXPECT_TRUE(parsed.options.has("strict"));
  EXPECT_FALSE(parsed.options.has("header"));
  EXPECT_EQ(parsed.options.number("min-runs", 3), 3);
  // Words after "--" belong to the program to run: "--x" must come through as text, not be refused
  // as an unknown option.
  EXPECT_EQ(parsed.options.rest(), (std::vector<std::string>{"echo", "--x"}));
}

TEST(CommandLine, RefusesMistakesAndAnswersHelp) {
  const struct {
    std::vector<std::string> words;
    int status;
  } cases[] = {
      {{}, 1},
      {{"bogus"}, 1},
      {{"layout", "--layout", "tool", "--term", "x"}, 1},  // another command's option
      {{"layout", "--layout"}, 1},
      {{"load", "stray"}, 1},
      {{"--help"}, 0},
      {{"exec", "--help"}, 0},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const std::string& word : c.words) shown += "[" + word + "]";
    const loadgen::ParsedCommandLine parsed = parse(c.words);
    // The command is null for help and for mistakes alike, so only the status tells them apart: 0
    // for help, 1 for a mistake.
    EXPECT_EQ(parsed.command, nullptr) << shown;
    EXPECT_EQ(parsed.status, c.status) << shown;
  }
}

TEST(CommandLine, EveryCommandIsOneRowOfTheTable) {
  for (const loadgen::CommandRow& row : loadgen::command_table()) {
    const loadgen::ParsedCommandLine parsed = parse({row.word});
    ASSERT_NE(parsed.command, nullptr) << row.word;
    // Compares addresses: the parser must hand back the table's own row, not a copy. The loop also
    // requires that each command word alone is accepted as a command line.
    EXPECT_EQ(parsed.command, &row);
  }
}

}  // namespace
