// Substitution of matches by a template with group references.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "matcher/regex.h"

namespace {

using matcher::Regex;

struct ReplaceCase {
  // Doubles as the suffix of the generated test's name, so it must be unique in the table and hold
  // just letters, digits and underscores.
  const char* name;
  std::string pattern;
  // A std::string rather than a character pointer, so that zero bytes survive: zero_bytes_kept
  // gives its length, 4, where a bare literal would end at the first zero.
  std::string subject;
  std::string tmpl;
  // With 0 the first match alone is replaced; MATCH_ALL replaces the later ones too.
  int flags;
  std::string expected;
};

// The digit after a percent sign counts groups from zero, and one digit is taken: %12 on (a)(b) is
// the second group and then a literal 2. A reference to a group that is absent or took no part
// yields nothing. Empty matches are replaced as well: x* on axxb matches at 0, over xx, at 3 and
// at the end, which gives -a--b-.
const ReplaceCase kCases[] = {
    {"no_match", "z", "banana", "[%0]", Regex::MATCH_ALL, "banana"},
    {"plain_template", "a", "banana", "<>", Regex::MATCH_ALL, "b<>n<>n<>"},
    {"swap_words", "([a-z]+) ([a-z]+)", "insterm cat", "%1 %0", 0, "cat insterm"},
    {"first_only", "(a)", "banana", "[%0]", 0, "b[a]nana"},
    {"all", "(a)", "banana", "[%0]", Regex::MATCH_ALL, "b[a]n[a]n[a]"},
    {"count_only_ignored", "(a)", "banana", "[%0]", Regex::MATCH_ALL | Regex::COUNT_ONLY,
     "b[a]n[a]n[a]"},
    {"whole_match_only", "(a)", "banana", "[%0]", Regex::MATCH_ALL | Regex::WHOLE_MATCH_ONLY,
     "b[]n[]n[]"},
    {"atom_beyond_groups", "(a)(n)", "banana", "<%5>", 0, "b<>ana"},
    {"atom_beyond_highest_taking_part", "(a)|(x)", "a", "%0%1", 0, "a"},
    {"group_not_taking_part", "(x)?(a)", "ba", "[%0%1]", 0, "b[a]"},
    {"doubled_percent", "(a)", "a", "%%0", 0, "%%0"},
    {"tripled_percent", "(a)", "a", "%%%0", 0, "%%%0"},
    {"lone_percent", "(a)", "a", "%", 0, "%"},
    {"trailing_percent", "(a)", "a", "x%", 0, "x%"},
    {"percent_and_letter", "(a)", "a", "%x", 0, "%x"},
    {"reference_at_start", "(a)", "ab", "%0x", 0, "axb"},
    {"reference_is_two_characters", "(a)(b)", "ab", "%12", 0, "b2"},
    {"same_atom_twice", "(a)", "a", "%0-%0", 0, "a-a"},
    {"empty_template", "(a)", "banana", "", Regex::MATCH_ALL, "bnn"},
    {"empty_matches", "x*", "axxb", "-", Regex::MATCH_ALL, "-a--b-"},
    {"empty_and_non_empty_at_one_place", "|a", "a", "<%0>", Regex::MATCH_ALL, "<><><>"},
    {"whole_subject", "(.*)", "abc", "[%0]", 0, "[abc]"},
    {"zero_bytes_kept", "b", std::string("a\0b\0", 4), "%0", Regex::MATCH_ALL,
     std::string("a\0\0", 3)},
};

// Names the case in failure messages.
void PrintTo(const ReplaceCase& c, std::ostream* os) { *os << c.name; }

class ReplaceTest : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceTest, BuildsTheResult) {
  const ReplaceCase& c = GetParam();
  Regex re;
  re.str(c.subject).expr(c.pattern);
  EXPECT_EQ(re.replace(c.tmpl, c.flags), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplaceTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RegexReplace, LeavesTheSubjectAndMatchesDescribingIt) {
  Regex re;
  re.str("banana").expr("(a)");
  ASSERT_EQ(re.replace("[%0]", Regex::MATCH_ALL | Regex::COUNT_ONLY), "b[a]n[a]n[a]");
  // An assertion that stops the test, since the lines below index the second match.
  ASSERT_EQ(re.matches.size(), 3u);
  // Offsets count in the subject, not in the longer result, where the second a stands at 6.
  EXPECT_EQ(re.matches[1].start(), 3u);
  EXPECT_EQ(std::string(re.matches[1].atoms[0]), "a");
  EXPECT_EQ(re.exec(Regex::MATCH_ALL), 3u);
}

TEST(RegexReplace, CompileErrorKeepsThePreviousResult) {
  Regex re;
  re.str("banana").expr("(a)");
  // Held by reference, so where replace returns a string kept in re, the last check sees what the
  // failed call did to it; a copy would hide any change.
  const std::string& result = re.replace("[%0]", 0);
  // The broken pattern is accepted here, and the exception comes from the next replace.
  re.expr("(a");
  EXPECT_THROW(re.replace("<%0>", Regex::MATCH_ALL), Regex::CompileException);
  EXPECT_EQ(result, "b[a]nana");
}

TEST(RegexReplace, ManyMatchesInALongSubject) {
  std::string subject, expected;
  for (int i = 0; i < 50000; ++i) {
    subject += "ab";
    expected += "[b|a]";
  }
  Regex re;
  re.str(subject).expr("(a)(b)");
  EXPECT_EQ(re.replace("[%1|%0]", Regex::MATCH_ALL), expected);
}

}  // namespace
