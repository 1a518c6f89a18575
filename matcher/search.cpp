// Regex::exec: one search, or a run of searches through the whole subject.
#include <algorithm>
#include <limits>
#include <new>

#include "matcher/regex.h"

namespace matcher {

namespace {

// Pairs of offsets that a search reports: the whole match and groups 1 to 10.
constexpr std::uint32_t kResultPairs = 11;
constexpr int kMostAtoms = static_cast<int>(kResultPairs) - 1;

}  // namespace

const std::uint32_t& Regex::exec(int flags) {
  if (!compiled) compile(flags);
  if ((flags & STUDY_PATTERN) && !studied) study();
  if (match_data == nullptr) {
    match_data = pcre2_match_data_create(kResultPairs, nullptr);
    if (match_data == nullptr) throw std::bad_alloc();
    offsets = pcre2_get_ovector_pointer(match_data);
  }

  match_count = 0;
  std::uint32_t options = 0;
  if (flags & NOT_LINE_START) options |= PCRE2_NOTBOL;
  if (flags & NOT_LINE_END) options |= PCRE2_NOTEOL;

  if (flags & MATCH_ALL) {
    search_all(flags, options);
  } else {
    search_once(flags, options);
  }
  std::size_t recorded = (flags & COUNT_ONLY) ? 0 : match_count;
  matches.erase(matches.begin() + static_cast<std::ptrdiff_t>(recorded), matches.end());
  return match_count;
}

// Returns PCRE2's result: above 0 for a usable match, PCRE2_ERROR_NOMATCH
// when there is none, and 0 or another negative value when the match cannot
// be recorded (a group above the tenth took part, offsets beyond 32 bits) or
// the search failed; all of these end a run.
int Regex::search(std::size_t offset, std::uint32_t options) {
  PCRE2_SPTR text = reinterpret_cast<PCRE2_SPTR>(subject.data());
  int result =
      pcre2_match(compiled_pattern, text, subject.size(), offset, options, match_data, nullptr);
  // The JIT code backtracks on a small fixed stack and gives up (its stack
  // or match limit) where the interpreter, backtracking on the heap, still
  // finishes. Such a search is made again without the JIT, so that studying
  // never changes a result.
  if (studied && result < 0 && result != PCRE2_ERROR_NOMATCH) {
    result = pcre2_match(compiled_pattern, text, subject.size(), offset, options | PCRE2_NO_JIT,
                         match_data, nullptr);
  }
  if (result <= 0) return result;
  if (offsets[1] < offsets[0] || offsets[1] > std::numeric_limits<std::uint32_t>::max()) return 0;
  return result;
}

void Regex::search_once(int flags, std::uint32_t options) {
  int pairs = search(0, options);
  if (pairs <= 0) return;
  match_count = 1;
  record(flags, pairs);
}

// After an empty match, searching again from its end would find it again.
// So the run first asks for a non-empty match anchored at the same place, and
// only when there is none moves on one character and searches normally.
void Regex::search_all(int flags, std::uint32_t options) {
  int pairs = search(0, options);
  while (pairs > 0) {
    ++match_count;
    record(flags, pairs);
    std::size_t end = offsets[1];
    if (offsets[0] != end) {
      pairs = search(end, options);
      continue;
    }
    pairs = search(end, options | PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED);
    if (pairs != PCRE2_ERROR_NOMATCH) continue;
    if (end >= subject.size()) break;
    pairs = search(step_past_empty_match(end), options);
  }
}

std::size_t Regex::step_past_empty_match(std::size_t offset) const {
  std::size_t next = offset + 1;
  if (crlf_is_newline && subject[offset] == '\r' && next < subject.size() &&
      subject[next] == '\n') {
    return next + 1;
  }
  if (utf_pattern) {
    while (next < subject.size() && (static_cast<unsigned char>(subject[next]) & 0xc0) == 0x80) {
      ++next;
    }
  }
  return next;
}

// Records the match of the last search, which reported `pairs` pairs: the
// whole match and groups 1 to pairs - 1, the highest of them having taken
// part. A record of the previous run is overwritten where there is one, so
// that its atom list, already allocated, is reused; exec() drops the records
// the run did not reach.
void Regex::record(int flags, int pairs) {
  if (flags & COUNT_ONLY) return;
  std::size_t index = match_count - 1;
  if (index == matches.size()) matches.emplace_back(subject, 0, 0);
  RegexMatch& match = matches[index];
  match.source = &subject;
  match.offset = static_cast<std::uint32_t>(offsets[0]);
  match.size = static_cast<std::uint32_t>(offsets[1] - offsets[0]);
  std::vector<RegexMatchAtom>& atoms = match.atoms;
  atoms.clear();
  if (flags & WHOLE_MATCH_ONLY) return;

  // No match can carry more atoms than the result has room for groups.
  atoms.reserve(static_cast<std::size_t>(std::min(capture_count, kMostAtoms)));
  for (int group = 1; group < pairs; ++group) {
    PCRE2_SIZE start = offsets[2 * group];
    if (start == PCRE2_UNSET) {
      atoms.emplace_back(subject, 0, 0);
    } else {
      atoms.emplace_back(subject, static_cast<std::uint32_t>(start),
                         static_cast<std::uint32_t>(offsets[2 * group + 1] - start));
    }
  }
}

}  // namespace matcher
