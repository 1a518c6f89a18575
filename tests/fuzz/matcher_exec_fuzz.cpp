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

#include "matcher/regex.h"
#include "tests/fuzz/fuzz_check.h"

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

void check_records(const Regex& regex, std::uint32_t count, const std::string& subject, int flags,
                   std::uint32_t capture_count) {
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

// PCRE2 itself, compiled as the matcher documents it, asked search by
// search. It checks a recorded run: the first match, and every match that
// follows a non-empty one, must be exactly what PCRE2 finds from the end of
// the match before, atoms included; after an empty match the run may step
// on as it likes, but only forwards. And the run must stop only where PCRE2
// finds nothing more that could be recorded.
class Oracle {
 public:
  Oracle(const std::string& pattern, int flags) {
    std::uint32_t options = 0;
    if (flags & Regex::IGNORE_CASE) options |= PCRE2_CASELESS;
    if (flags & Regex::MULTILINE) options |= PCRE2_MULTILINE;
    int error_code = 0;
    PCRE2_SIZE error_offset = 0;
    code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.c_str()), PCRE2_ZERO_TERMINATED,
                          options, &error_code, &error_offset, nullptr);
    if (code_ == nullptr) return;
    pcre2_pattern_info(code_, PCRE2_INFO_CAPTURECOUNT, &capture_count_);
    data_ = pcre2_match_data_create_from_pattern(code_, nullptr);
    if (flags & Regex::NOT_LINE_START) match_options_ |= PCRE2_NOTBOL;
    if (flags & Regex::NOT_LINE_END) match_options_ |= PCRE2_NOTEOL;
  }
  ~Oracle() {
    pcre2_match_data_free(data_);
    pcre2_code_free(code_);
  }
  Oracle(const Oracle&) = delete;
  Oracle& operator=(const Oracle&) = delete;

  bool compiles() const { return code_ != nullptr; }
  std::uint32_t capture_count() const { return capture_count_; }

  // Checks a run that recorded its matches with their atoms.
  void check_run(const Regex& regex, const std::string& subject, bool match_all) {
    std::size_t offset = 0;
    bool after_empty = false;
    for (const matcher::RegexMatch& match : regex.matches) {
      if (after_empty) {
        FUZZ_CHECK(match.start() >= offset, "a run only moves forwards");
      } else {
        if (!search(subject, offset)) return;  // a limit: PCRE2 cannot say
        FUZZ_CHECK(recordable_, "a match is recorded only where PCRE2 finds one");
        check_same(match);
      }
      offset = std::size_t{match.start()} + match.length();
      after_empty = match.length() == 0;
      if (!match_all) return;
    }
    if (after_empty && !regex.matches.empty()) return;
    if (search(subject, offset)) {
      FUZZ_CHECK(!recordable_, "a run stops only where PCRE2 finds nothing to record");
    }
  }

 private:
  // One search from offset; false when PCRE2 itself failed (a limit).
  bool search(const std::string& subject, std::size_t offset) {
    result_ = pcre2_match(code_, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(),
                          offset, match_options_, data_, nullptr);
    const PCRE2_SIZE* pairs = pcre2_get_ovector_pointer(data_);
    // A group above the tenth, or an end before the start (\K in a
    // lookahead), cannot be recorded and counts as no match.
    recordable_ =
        result_ > 0 && result_ <= static_cast<int>(kMostAtoms) + 1 && pairs[1] >= pairs[0];
    return result_ > 0 || result_ == PCRE2_ERROR_NOMATCH;
  }

  void check_same(const matcher::RegexMatch& match) {
    const PCRE2_SIZE* pairs = pcre2_get_ovector_pointer(data_);
    FUZZ_CHECK(match.start() == pairs[0] && match.start() + match.length() == pairs[1],
               "a match lies where PCRE2 finds it");
    FUZZ_CHECK(match.atoms.size() == static_cast<std::size_t>(result_ - 1),
               "one atom per group up to the highest that took part");
    for (std::size_t i = 0; i < match.atoms.size(); ++i) {
      PCRE2_SIZE start = pairs[2 * (i + 1)];
      PCRE2_SIZE end = pairs[2 * (i + 1) + 1];
      Span expected = start == PCRE2_UNSET ? Span{0, 0}
                                           : Span{static_cast<std::uint32_t>(start),
                                                  static_cast<std::uint32_t>(end - start)};
      FUZZ_CHECK((Span{match.atoms[i].start(), match.atoms[i].length()} == expected),
                 "an atom is its group as PCRE2 reports it");
    }
  }

  pcre2_code* code_ = nullptr;
  pcre2_match_data* data_ = nullptr;
  std::uint32_t capture_count_ = 0;
  std::uint32_t match_options_ = 0;
  int result_ = 0;
  bool recordable_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Fields fields = fuzz::split_fields(data, size, 2);
  const std::string& pattern = fields.texts[0];
  const std::string& subject = fields.texts[1];
  const int flags = fields.flags;
  const int base = flags & ~kRecordingFlags;

  Oracle oracle(pattern, flags);

  Regex full;
  std::uint32_t count = 0;
  try {
    count = full.exec(subject, pattern, base);
  } catch (const Regex::CompileException& failure) {
    // JIT compilation may refuse a pattern that the interpreter takes.
    FUZZ_CHECK(!oracle.compiles() || (flags & Regex::STUDY_PATTERN),
               "only a pattern PCRE2 refuses raises CompileException");
    FUZZ_CHECK(!failure.message().empty(), "a compile failure carries PCRE2's text");
    return 0;
  }
  FUZZ_CHECK(oracle.compiles(), "a pattern PCRE2 refuses raises CompileException");
  check_records(full, count, subject, base, oracle.capture_count());

  // The interpreter and the JIT may hit different resource limits, so the
  // oracle is asked only about runs without the study step.
  if (!(flags & Regex::STUDY_PATTERN)) {
    oracle.check_run(full, subject, (flags & Regex::MATCH_ALL) != 0);
  }

  // The same compiled pattern, searched again, finds the same.
  std::vector<Span> spans = spans_of(full);
  FUZZ_CHECK(full.exec(base) == count, "a reused pattern counts the same");
  FUZZ_CHECK(spans_of(full) == spans, "a reused pattern finds the same");

  Regex counted;
  std::uint32_t counted_count = counted.exec(subject, pattern, base | Regex::COUNT_ONLY);
  FUZZ_CHECK(counted_count == count, "COUNT_ONLY counts what a full run records");
  check_records(counted, counted_count, subject, base | Regex::COUNT_ONLY, oracle.capture_count());

  Regex whole;
  std::uint32_t whole_count = whole.exec(subject, pattern, base | Regex::WHOLE_MATCH_ONLY);
  FUZZ_CHECK(whole_count == count, "WHOLE_MATCH_ONLY counts the same");
  FUZZ_CHECK(spans_of(whole) == spans, "WHOLE_MATCH_ONLY finds the same matches");
  check_records(whole, whole_count, subject, base | Regex::WHOLE_MATCH_ONLY,
                oracle.capture_count());

  if ((flags & kRecordingFlags) == kRecordingFlags) {
    Regex both;
    std::uint32_t both_count = both.exec(subject, pattern, flags);
    FUZZ_CHECK(both_count == count, "COUNT_ONLY wins over WHOLE_MATCH_ONLY");
    FUZZ_CHECK(both.matches.empty(), "COUNT_ONLY wins over WHOLE_MATCH_ONLY");
  }
  return 0;
}
