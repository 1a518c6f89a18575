// Fuzzes Regex::exec with any pattern, subject and flags.
//
// Input: flags byte, pattern up to the first newline, subject (any bytes).
// Checks that the match records describe the subject consistently, that the
// flags that only change what is recorded (COUNT_ONLY, WHOLE_MATCH_ONLY)
// never change what is found, that a reused compiled pattern finds the same,
// and that the first match is the one PCRE2 itself reports.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "regex.h"

namespace {

using matcher::Regex;

constexpr int kRecordingFlags = Regex::COUNT_ONLY | Regex::WHOLE_MATCH_ONLY;
constexpr std::size_t kMostAtoms = 10;  // groups 1 to 10

struct Span {
  std::uint32_t start;
  std::uint32_t length;
  bool operator==(const Span& other) const {
    return start == other.start && length == other.length;
  }
};

std::vector<Span> spans_of(const Regex& regex) {
  std::vector<Span> spans;
  for (const matcher::RegexMatch& match : regex.matches) {
    spans.push_back({match.start(), match.length()});
  }
  return spans;
}

void check_records(const Regex& regex, std::uint32_t count, const std::string& subject,
                   int flags, std::uint32_t capture_count) {
  if (flags & Regex::COUNT_ONLY) {
    FUZZ_CHECK(regex.matches.empty(), "COUNT_ONLY records no match");
  } else {
    FUZZ_CHECK(regex.matches.size() == count, "one record per match counted");
  }
  if (!(flags & Regex::MATCH_ALL)) FUZZ_CHECK(count <= 1, "a single search finds one match");

  std::uint64_t previous_end = 0;
  for (const matcher::RegexMatch& match : regex.matches) {
    std::uint64_t end = std::uint64_t{match.start()} + match.length();
    FUZZ_CHECK(end <= subject.size(), "a match lies inside the subject");
    FUZZ_CHECK(match.start() >= previous_end, "matches are in order and do not overlap");
    previous_end = end;
    if (flags & Regex::WHOLE_MATCH_ONLY) {
      FUZZ_CHECK(match.atoms.empty(), "WHOLE_MATCH_ONLY records no atoms");
    }
    FUZZ_CHECK(match.atoms.size() <= kMostAtoms, "at most ten atoms");
    FUZZ_CHECK(match.atoms.size() <= capture_count, "no more atoms than groups");
    for (const matcher::RegexMatchAtom& atom : match.atoms) {
      std::uint64_t atom_end = std::uint64_t{atom.start()} + atom.length();
      FUZZ_CHECK(atom_end <= subject.size(), "an atom lies inside the subject");
      std::string text = atom;
      FUZZ_CHECK(text == subject.substr(atom.start(), atom.length()), "atom text is its slice");
      FUZZ_CHECK(atom == text, "an atom equals its own text");
    }
  }
}

// PCRE2's own answer for the first search, compiled and run as the matcher
// documents it; `known` is false when the search itself failed (a limit).
struct Oracle {
  bool compiles = false;
  std::uint32_t capture_count = 0;
  bool known = false;  // the first search gave a clear answer
  bool found = false;
  Span first{0, 0};
};

Oracle ask_pcre2(const std::string& pattern, const std::string& subject, int flags) {
  Oracle oracle;
  std::uint32_t options = 0;
  if (flags & Regex::IGNORE_CASE) options |= PCRE2_CASELESS;
  if (flags & Regex::MULTILINE) options |= PCRE2_MULTILINE;
  int error_code = 0;
  PCRE2_SIZE error_offset = 0;
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.c_str()),
                                   PCRE2_ZERO_TERMINATED, options, &error_code, &error_offset,
                                   nullptr);
  if (code == nullptr) return oracle;
  oracle.compiles = true;
  pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &oracle.capture_count);

  std::uint32_t match_options = 0;
  if (flags & Regex::NOT_LINE_START) match_options |= PCRE2_NOTBOL;
  if (flags & Regex::NOT_LINE_END) match_options |= PCRE2_NOTEOL;
  pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
  int result = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(),
                           0, match_options, data, nullptr);
  const PCRE2_SIZE* pairs = pcre2_get_ovector_pointer(data);
  if (result == PCRE2_ERROR_NOMATCH) {
    oracle.known = true;
  } else if (result > 0) {
    oracle.known = true;
    // A group above the tenth, or an end before the start (\K in a
    // lookahead), cannot be recorded and counts as no match.
    oracle.found = result <= static_cast<int>(kMostAtoms) + 1 && pairs[1] >= pairs[0];
    if (oracle.found) {
      oracle.first = {static_cast<std::uint32_t>(pairs[0]),
                      static_cast<std::uint32_t>(pairs[1] - pairs[0])};
    }
  }
  pcre2_match_data_free(data);
  pcre2_code_free(code);
  return oracle;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Fields fields = fuzz::split_fields(data, size, 2);
  const std::string& pattern = fields.texts[0];
  const std::string& subject = fields.texts[1];
  const int flags = fields.flags;
  const int base = flags & ~kRecordingFlags;

  Oracle oracle = ask_pcre2(pattern, subject, flags);

  Regex full;
  std::uint32_t count = 0;
  try {
    count = full.exec(subject, pattern, base);
  } catch (const Regex::CompileException& failure) {
    // JIT compilation may refuse a pattern that the interpreter takes.
    FUZZ_CHECK(!oracle.compiles || (flags & Regex::STUDY_PATTERN),
               "only a pattern PCRE2 refuses raises CompileException");
    FUZZ_CHECK(!failure.message().empty(), "a compile failure carries PCRE2's text");
    return 0;
  }
  FUZZ_CHECK(oracle.compiles, "a pattern PCRE2 refuses raises CompileException");
  check_records(full, count, subject, base, oracle.capture_count);

  // The interpreter and the JIT may hit different resource limits, so the
  // oracle is asked only about runs without the study step.
  if (oracle.known && !(flags & Regex::STUDY_PATTERN)) {
    FUZZ_CHECK(oracle.found == (count > 0), "found exactly when PCRE2 finds a match");
    if (oracle.found) FUZZ_CHECK(spans_of(full).front() == oracle.first, "first match as PCRE2's");
  }

  // The same compiled pattern, searched again, finds the same.
  std::vector<Span> spans = spans_of(full);
  FUZZ_CHECK(full.exec(base) == count, "a reused pattern counts the same");
  FUZZ_CHECK(spans_of(full) == spans, "a reused pattern finds the same");

  Regex counted;
  std::uint32_t counted_count = counted.exec(subject, pattern, base | Regex::COUNT_ONLY);
  FUZZ_CHECK(counted_count == count, "COUNT_ONLY counts what a full run records");
  check_records(counted, counted_count, subject, base | Regex::COUNT_ONLY, oracle.capture_count);

  Regex whole;
  std::uint32_t whole_count = whole.exec(subject, pattern, base | Regex::WHOLE_MATCH_ONLY);
  FUZZ_CHECK(whole_count == count, "WHOLE_MATCH_ONLY counts the same");
  FUZZ_CHECK(spans_of(whole) == spans, "WHOLE_MATCH_ONLY finds the same matches");
  check_records(whole, whole_count, subject, base | Regex::WHOLE_MATCH_ONLY,
                oracle.capture_count);

  if ((flags & kRecordingFlags) == kRecordingFlags) {
    Regex both;
    std::uint32_t both_count = both.exec(subject, pattern, flags);
    FUZZ_CHECK(both_count == count, "COUNT_ONLY wins over WHOLE_MATCH_ONLY");
    FUZZ_CHECK(both.matches.empty(), "COUNT_ONLY wins over WHOLE_MATCH_ONLY");
  }
  return 0;
}
