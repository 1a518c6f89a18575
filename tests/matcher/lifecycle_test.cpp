// How a Regex carries state from one call to the next: the compiled
// pattern, its options, the subject and the matches of the last run.
#include <gtest/gtest.h>

#include <string>

#include "matcher/regex.h"

namespace {

using matcher::Regex;

TEST(RegexCompile, BadPatternRaisesOnEveryExecUntilReplaced) {
  Regex re;
  re.str("(a)");
  re.expr("(");
  // The second attempt shows that a failed compile is not remembered as done: exec must try again
  // and throw again.
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      re.exec(0);
      ADD_FAILURE() << "no exception on attempt " << attempt;
    } catch (const Regex::CompileException& e) {
      EXPECT_FALSE(e.message().empty());
    }
  }
  // The escaped parenthesis is a literal, found once in "(a)", the subject set before the
  // failures.
  re.expr("\\(");
  EXPECT_EQ(re.exec(0), 1u);
}

TEST(RegexCompile, FailedCompileKeepsThePreviousRun) {
  Regex re;
  const std::uint32_t& count = re.exec("banana", "a", Regex::MATCH_ALL);
  ASSERT_EQ(count, 3u);
  // Replaces the pattern but leaves the results alone; the failing exec below must do so too. The
  // third a of "banana" is at offset 5.
  re.expr("a(");
  EXPECT_THROW(re.exec(Regex::MATCH_ALL), Regex::CompileException);
  EXPECT_EQ(count, 3u);
  ASSERT_EQ(re.matches.size(), 3u);
  EXPECT_EQ(re.matches[2].start(), 5u);
}

TEST(RegexCompile, CompileExceptionIsARegexException) {
  Regex re;
  try {
    re.exec("x", "[", 0);
    FAIL() << "no exception";
  } catch (const Regex::Exception& e) {
    EXPECT_FALSE(e.message().empty());
  }
}

// Flags such as IGNORE_CASE take effect when the pattern is compiled, which happens at the first
// exec after expr(). Later calls reuse that form whatever flags they pass, hence 0 and 0 before
// the second expr(), and 1 and 1 after it.
TEST(RegexCompile, OptionsComeFromTheExecThatCompiles) {
  Regex re;
  re.str("a").expr("A");
  EXPECT_EQ(re.exec(0), 0u);
  EXPECT_EQ(re.exec(Regex::IGNORE_CASE), 0u) << "the compiled form is kept";
  re.expr("A");
  EXPECT_EQ(re.exec(Regex::IGNORE_CASE), 1u) << "expr() discards it, even for the same text";
  EXPECT_EQ(re.exec(0), 1u);
}

TEST(RegexCompile, MultilineIsACompileOption) {
  Regex re;
  re.str("a\nb").expr("^b");
  EXPECT_EQ(re.exec(Regex::MULTILINE), 1u);
  // Still matches after the newline without the flag, because the compiled form from the call
  // above is reused.
  EXPECT_EQ(re.exec(0), 1u);
}

TEST(RegexCompile, ThreeArgumentExecCompilesEveryTime) {
  Regex re;
  EXPECT_EQ(re.exec("a", "A", Regex::IGNORE_CASE), 1u);
  EXPECT_EQ(re.exec("a", "A", 0), 0u);
}

TEST(RegexCompile, PatternEndsAtItsFirstZeroByte) {
  Regex re;
  // The pattern is read as "a", which matches in "ab"; with all three bytes it could not.
  EXPECT_EQ(re.exec("ab", std::string("a\0c", 3), 0), 1u);
}

// On "aa" the first two groups take one letter each and the other 38 take no part, so two atoms
// remain and the match is not refused for having more than ten groups.
TEST(RegexCompile, CaptureCountReservesNoMoreThanTenAtoms) {
  std::string pattern;
  for (int group = 0; group < 40; ++group) pattern += "(a)?";
  Regex re;
  ASSERT_EQ(re.exec("aa", pattern, 0), 1u);
  EXPECT_EQ(re.matches[0].atoms.size(), 2u);
  EXPECT_LE(re.matches[0].atoms.capacity(), 10u);
}

TEST(RegexStudy, StudiedPatternKeepsItsResultsWithoutTheFlag) {
  Regex re;
  re.str("xaay").expr("a+");
  EXPECT_EQ(re.exec(Regex::STUDY_PATTERN | Regex::MATCH_ALL), 1u);
  EXPECT_EQ(re.exec(Regex::MATCH_ALL), 1u);
  EXPECT_EQ(re.matches[0].length(), 2u);
  re.expr("a");
  // "xaay" holds two single a's; study data or a compiled form left from a+ would give one match.
  EXPECT_EQ(re.exec(Regex::STUDY_PATTERN | Regex::MATCH_ALL), 2u) << "expr() drops the study";
}

// Atoms hold offsets into the Regex's current subject, not copies of text. Both subjects have
// words at 0 to 6 and 8 to 10, so the old atoms read the new words.
TEST(RegexSubject, StrKeepsTheMatchesAndTheyReadTheNewSubject) {
  Regex re;
  ASSERT_EQ(re.exec("insterm cat", "([a-z]+) ([a-z]+)", 0), 1u);
  re.str("abcdefg xyz");
  ASSERT_EQ(re.matches.size(), 1u);
  EXPECT_EQ(std::string(re.matches[0].atoms[0]), "abcdefg");
  EXPECT_EQ(std::string(re.matches[0].atoms[1]), "xyz");
}

// Reading is clipped to the subject: the atom at 0 with length 7 yields the three bytes there are,
// and the one at 8 lies past the end and yields nothing. Comparison follows the clipped text.
TEST(RegexSubject, AtomsBeyondAShorterSubjectReadAsNothing) {
  Regex re;
  ASSERT_EQ(re.exec("insterm cat", "([a-z]+) ([a-z]+)", 0), 1u);
  re.str("ins");
  EXPECT_EQ(std::string(re.matches[0].atoms[0]), "ins");
  EXPECT_EQ(std::string(re.matches[0].atoms[1]), "");
  EXPECT_TRUE(re.matches[0].atoms[1] == "");
  EXPECT_FALSE(re.matches[0].atoms[1] == "cat");
}

TEST(RegexSubject, EachExecReplacesTheMatches) {
  Regex re;
  re.str("banana").expr("(a)");
  ASSERT_EQ(re.exec(Regex::MATCH_ALL), 3u);
  re.str("xyz");
  EXPECT_EQ(re.exec(Regex::MATCH_ALL), 0u);
  EXPECT_TRUE(re.matches.empty());
}

TEST(RegexSubject, ManyMatchesThroughALongSubject) {
  std::string subject;
  for (int i = 0; i < 100000; ++i) subject += "k" + std::to_string(i % 10) + " ";
  Regex re;
  re.str(subject).expr("k([0-9])");
  ASSERT_EQ(re.exec(Regex::MATCH_ALL | Regex::STUDY_PATTERN), 100000u);
  EXPECT_EQ(std::string(re.matches[99999].atoms[0]), "9");
  // Each item is three bytes, such as "k9 ", so the last match starts three bytes before the end,
  // at 299997.
  EXPECT_EQ(re.matches[99999].start(), subject.size() - 3);
}

}  // namespace
