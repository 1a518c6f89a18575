// What one exec finds: matches, atoms and flags, with and without JIT.
#include <gtest/gtest.h>

#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "matcher/regex.h"

namespace {

using matcher::Regex;
using matcher::RegexMatch;

// A capture the case expects. The offset counts from the start of the subject, not of the match. A
// group that took no part but stands before one that did is expected as zeros and empty text:
// (a)|(b) on "xb" gives {0, 0, ""} and then {1, 1, "b"}.
struct Atom {
  std::uint32_t start;
  std::uint32_t length;
  std::string text;
};

// The whole match is given by start and length alone, so atoms begins with the first group. Groups
// after the last one that took part have no entry: (a)|(b) on "a" expects one atom, not two.
struct Match {
  std::uint32_t start;
  std::uint32_t length;
  std::vector<Atom> atoms;
};

struct ExecCase {
  const char* name;
  std::string pattern;
  std::string subject;
  int flags;
  // Kept apart from matches.size() because the two differ under COUNT_ONLY: "a" in "banana" with
  // MATCH_ALL added expects 3 here and an empty list.
  std::uint32_t count;
  std::vector<Match> matches;
};

// On "insterm cat " the first group takes offsets 0 to 6, the second takes "cat" at 8, the last [
// ]* takes the blank, and the third group matches nothing at 12, which still counts as an atom.
// The first group needs a lowercase letter, so an empty subject gives no match.
const char kCommandPattern[] = "([a-z]+)[ ]*([a-z0-9]*)[ ]*([a-z0-9]*)";
// The length is passed because construction from the bare literal would stop at the NUL and keep
// just "a".
const std::string kWithZeroByte("a\0b", 3);
// Long enough that a backtracking group repeated over it outgrows the JIT's
// default stack, which the interpreter (on the heap) does not.
const std::string kLongRun = std::string(10000, 'a') + "c";

// Names become test names, so they must be unique and hold nothing but letters, digits and
// underscores. A repeated group is expected to report its last round: (a|b)*c over 10000 a's and a
// c gives the atom at 9999 with length 1. A match in which an eleventh group takes part is
// expected to count as no match, while the same pattern with that group left out matches.
const ExecCase kCases[] = {
    {"command",
     kCommandPattern,
     "insterm cat ",
     0,
     1,
     {{0, 12, {{0, 7, "insterm"}, {8, 3, "cat"}, {12, 0, ""}}}}},
    {"command_empty_subject", kCommandPattern, "", 0, 0, {}},
    {"long_repeated_group", "(a|b)*c", kLongRun, 0, 1, {{0, 10001, {{9999, 1, "a"}}}}},
    {"long_repeated_bare_group", "(?:a|b)*c", kLongRun, 0, 1, {{0, 10001, {}}}},
    {"long_repeated_alternatives", "(a|bc)+c", kLongRun, 0, 1, {{0, 10001, {{9999, 1, "a"}}}}},
    {"long_runs_all",
     "(a|b)*c",
     kLongRun + kLongRun,
     Regex::MATCH_ALL,
     2,
     {{0, 10001, {{9999, 1, "a"}}}, {10001, 10001, {{20000, 1, "a"}}}}},
    {"command_no_letter", kCommandPattern, "123 ABC", 0, 0, {}},
    {"group_not_taking_part", "(a)|(b)", "xb", 0, 1, {{1, 1, {{0, 0, ""}, {1, 1, "b"}}}}},
    {"atoms_end_at_highest_group", "(a)|(b)", "a", 0, 1, {{0, 1, {{0, 1, "a"}}}}},
    {"ten_groups",
     "(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)",
     "abcdefghij",
     0,
     1,
     {{0,
       10,
       {{0, 1, "a"},
        {1, 1, "b"},
        {2, 1, "c"},
        {3, 1, "d"},
        {4, 1, "e"},
        {5, 1, "f"},
        {6, 1, "g"},
        {7, 1, "h"},
        {8, 1, "i"},
        {9, 1, "j"}}}}},
    {"eleven_groups_all_taking_part", "(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)", "abcdefghijk", 0, 0, {}},
    {"eleventh_group_not_taking_part",
     "(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)?",
     "abcdefghij",
     Regex::WHOLE_MATCH_ONLY,
     1,
     {{0, 10, {}}}},
    {"first_match_only", "a", "banana", 0, 1, {{1, 1, {}}}},
    {"match_all", "a", "banana", Regex::MATCH_ALL, 3, {{1, 1, {}}, {3, 1, {}}, {5, 1, {}}}},
    {"match_all_count_only", "a", "banana", Regex::MATCH_ALL | Regex::COUNT_ONLY, 3, {}},
    {"count_only", "a", "banana", Regex::COUNT_ONLY, 1, {}},
    {"count_only_wins", "(a)", "banana", Regex::COUNT_ONLY | Regex::WHOLE_MATCH_ONLY, 1, {}},
    {"whole_match_only", "(a)(n)", "banana", Regex::WHOLE_MATCH_ONLY, 1, {{1, 2, {}}}},
    {"match_all_own_atoms",
     "([a-z])([0-9])?",
     "a1b",
     Regex::MATCH_ALL,
     2,
     {{0, 2, {{0, 1, "a"}, {1, 1, "1"}}}, {2, 1, {{2, 1, "b"}}}}},
    {"match_all_no_match", "z", "banana", Regex::MATCH_ALL, 0, {}},
    {"not_line_start", "^a", "abc", Regex::NOT_LINE_START, 0, {}},
    {"line_start", "^a", "abc", 0, 1, {{0, 1, {}}}},
    {"not_line_end", "a$", "ba", Regex::NOT_LINE_END, 0, {}},
    {"multiline", "^b", "a\nb", Regex::MULTILINE, 1, {{2, 1, {}}}},
    {"single_line", "^b", "a\nb", 0, 0, {}},
    {"ignore_case", "A", "a", Regex::IGNORE_CASE, 1, {{0, 1, {}}}},
    {"case_sensitive", "A", "a", 0, 0, {}},
    {"zero_byte_in_subject", "b", kWithZeroByte, 0, 1, {{2, 1, {}}}},
    {"zero_byte_matched", std::string("a\\x00b"), kWithZeroByte, 0, 1, {{0, 3, {}}}},
    // Empty matches under MATCH_ALL: each place is matched once, and a
    // non-empty match is still found where an empty one was.
    {"empty_pattern", "", "ab", Regex::MATCH_ALL, 3, {{0, 0, {}}, {1, 0, {}}, {2, 0, {}}}},
    {"empty_pattern_empty_subject", "", "", Regex::MATCH_ALL, 1, {{0, 0, {}}}},
    {"empty_then_longer",
     "x*",
     "axxb",
     Regex::MATCH_ALL,
     4,
     {{0, 0, {}}, {1, 2, {}}, {3, 0, {}}, {4, 0, {}}}},
    {"non_empty_at_empty_match",
     "|a",
     "a",
     Regex::MATCH_ALL,
     3,
     {{0, 0, {}}, {0, 1, {}}, {1, 0, {}}}},
    {"empty_steps_utf8_character",
     "(*UTF)x*",
     "\xc3\xa9x",
     Regex::MATCH_ALL,
     3,
     {{0, 0, {}}, {2, 1, {}}, {3, 0, {}}}},
    {"empty_steps_crlf_newline", "(*CRLF)", "\r\n", Regex::MATCH_ALL, 2, {{0, 0, {}}, {2, 0, {}}}},
    {"empty_steps_single_cr",
     "(*CRLF)",
     "\ra",
     Regex::MATCH_ALL,
     3,
     {{0, 0, {}}, {1, 0, {}}, {2, 0, {}}}},
    // A search that fails is no match, and ends a run where it fails.
    {"invalid_utf8_subject",
     "(*UTF)a",
     "\xff"
     "a",
     0,
     0,
     {}},
    {"match_limit_ends_run",
     "x|(a+)+$",
     "x" + std::string(30, 'a') + "bx",
     Regex::MATCH_ALL,
     1,
     {{0, 1, {}}}},
};

// Flattens the result into one string, so that a single comparison covers the number, order,
// offsets and texts of matches and atoms, and a failure prints both sides in full. The
// group_not_taking_part case gives "1+1[0+0'' 1+1'b' ] ".
std::string describe(const std::vector<RegexMatch>& matches) {
  std::string text;
  for (const RegexMatch& match : matches) {
    text += std::to_string(match.start()) + "+" + std::to_string(match.length()) + "[";
    for (const auto& atom : match.atoms) {
      text += std::to_string(atom.start()) + "+" + std::to_string(atom.length()) + "'" +
              std::string(atom) + "' ";
    }
    text += "] ";
  }
  return text;
}

// Must produce the same format as the overload for RegexMatch, character for character, since the
// tests compare the two strings.
std::string describe(const std::vector<Match>& matches) {
  std::string text;
  for (const Match& match : matches) {
    text += std::to_string(match.start) + "+" + std::to_string(match.length) + "[";
    for (const Atom& atom : match.atoms) {
      text +=
          std::to_string(atom.start) + "+" + std::to_string(atom.length) + "'" + atom.text + "' ";
    }
    text += "] ";
  }
  return text;
}

// Names the case in failure messages.
void PrintTo(const ExecCase& c, std::ostream* os) { *os << c.name; }

class ExecTest : public ::testing::TestWithParam<ExecCase> {};

TEST_P(ExecTest, FindsTheMatchesAndAtoms) {
  const ExecCase& c = GetParam();
  // Studying may change how a pattern is run but not what it finds, so both passes are held to the
  // same expected values.
  for (int study : {0, Regex::STUDY_PATTERN}) {
    SCOPED_TRACE(study ? "studied" : "not studied");
    // A new object for each pass keeps the matches of the unstudied run from standing in for those
    // of the studied one.
    Regex re;
    EXPECT_EQ(re.exec(c.subject, c.pattern, c.flags | study), c.count);
    EXPECT_EQ(describe(re.matches), describe(c.matches));
  }
}

TEST_P(ExecTest, AtomsCompareEqualToTheirText) {
  const ExecCase& c = GetParam();
  Regex re;
  re.exec(c.subject, c.pattern, c.flags);
  for (const RegexMatch& match : re.matches) {
    for (const auto& atom : match.atoms) {
      // Goes through the atom's conversion to std::string, so the comparison below checks that
      // conversion and operator== against each other.
      std::string text = atom;
      EXPECT_TRUE(atom == text);
      // One character more must make them unequal; a comparison that stopped at the atom's length
      // would pass the check above and fail here.
      EXPECT_FALSE(atom == text + "x");
    }
  }
}

// Each run reuses what the run before left behind; nothing of it may show.
TEST(ExecSequence, OneRegexRunsEveryCaseInTurn) {
  Regex re;
  std::vector<const ExecCase*> order;
  // The table is run forwards and then backwards, so neighbouring cases follow each other in both
  // orders and the last case runs twice in a row. State left by a case with many matches thus
  // meets cases with few or none.
  for (const ExecCase& c : kCases) order.push_back(&c);
  for (auto it = std::rbegin(kCases); it != std::rend(kCases); ++it) order.push_back(&*it);
  for (const ExecCase* c : order) {
    SCOPED_TRACE(c->name);
    EXPECT_EQ(re.exec(c->subject, c->pattern, c->flags), c->count);
    EXPECT_EQ(describe(re.matches), describe(c->matches));
  }
}

// The generator turns the case name into the last part of the test name, so one case can be picked
// with a test filter.
INSTANTIATE_TEST_SUITE_P(Cases, ExecTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
