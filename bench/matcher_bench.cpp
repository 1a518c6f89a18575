// The matcher against direct PCRE2 calls on the same pattern and subject.
// Each BM_Regex_* has a BM_Pcre2_* twin doing the least work that gives the
// same answer: compiled once, one match-data block, offsets kept in flat
// vectors whose room is reused. Argument 0 or 1: without or with JIT
// (STUDY_PATTERN for the matcher).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "matcher/regex.h"

using matcher::Regex;

namespace {

// On kCommandSubject the groups capture "insterm", "cat" and an empty string: the second run of
// spaces takes the last character, so the third group matches at offset 12, the end. It is set but
// has length 0, so a match yields one whole span and three group spans.
const char kCommandPattern[] = "([a-z]+)[ ]*([a-z0-9]*)[ ]*([a-z0-9]*)";
const char kCommandSubject[] = "insterm cat ";
// Every word of the large subject is letters then digits, so this pattern
// matches about a hundred thousand times in one megabyte.
const char kTokenPattern[] = "([a-z]+)([0-9]+)";
// Matches once, at the very end: a single search reads the whole subject.
const char kNeedlePattern[] = "(needle)([0-9]+)";
const std::size_t kLargeSize = 1 << 20;

// The text is built on the first call and shared by reference afterwards, so the matcher and its
// PCRE2 twin search identical bytes. Nothing in it is random, which keeps runs comparable.
const std::string& large_subject() {
  static const std::string text = [] {
    std::string s;
    // The room is enough for the whole text, so the string does not reallocate while it grows.
    s.reserve(kLargeSize + 64);
    // A round adds at most seven characters (three letters, three digits, a separator). The last
    // one starts at kLargeSize - 17 or below, so with the eight of "needle42" the text ends at
    // least two bytes short of kLargeSize.
    for (std::uint32_t i = 0; s.size() < kLargeSize - 16; ++i) {
      // Unsigned multiplication wraps modulo 2^32, which is well defined and scatters the bits.
      // For i = 0, x is 0 and the word is "aa0"; for i = 1, x is 2654435761 and the word is
      // "dlj761".
      std::uint32_t x = i * 2654435761u;
      s += static_cast<char>('a' + x % 26);
      s += static_cast<char>('a' + (x >> 8) % 26);
      if ((x >> 16) % 2) s += static_cast<char>('a' + (x >> 20) % 26);
      s += std::to_string(x % 1000);
      // Every twelfth word ends a line, so the text has newlines as well as spaces between words.
      s += (i % 12 == 11) ? '\n' : ' ';
    }
    // The words before have at most three letters, so "needle" cannot occur earlier and
    // kNeedlePattern has to scan up to here.
    s += "needle42";
    return s;
  }();
  return text;
}

// Offset and length in bytes. 32 bits suffice because the largest subject stays below one
// megabyte; a group that took no part in the match is stored as 0, 0.
struct Span {
  std::uint32_t start, length;
};

// A compiled pattern and a match-data block, released on scope exit.
class Pcre2 {
 public:
  Pcre2(const char* pattern, bool jit) {
    int code;
    PCRE2_SIZE offset;
    // PCRE2 requires places for the error code and offset, though neither is read here.
    re_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED, 0, &code,
                        &offset, nullptr);
    // The destructor does not run for an object whose constructor throws, but at this point there
    // is nothing to release.
    if (re_ == nullptr) throw std::runtime_error("pattern does not compile");
    // pcre2_match uses the JIT code by itself when there is some and interprets the pattern
    // otherwise, so match() needs no second path.
    if (jit) pcre2_jit_compile(re_, PCRE2_JIT_COMPLETE);
    // Sized from the pattern: one offset pair for the whole match and one for each group, four
    // pairs for kCommandPattern.
    data_ = pcre2_match_data_create_from_pattern(re_, nullptr);
  }
  ~Pcre2() {
    pcre2_match_data_free(data_);
    pcre2_code_free(re_);
  }
  // A copy would hold the same two pointers and free them a second time.
  Pcre2(const Pcre2&) = delete;
  Pcre2& operator=(const Pcre2&) = delete;

  // One search from `from`; on success, the match and its groups are appended.
  bool match(const std::string& subject, std::size_t from, std::vector<Span>* matches,
             std::vector<Span>* atoms, std::size_t* end) {
    // Offset `from` is where the search begins, but the subject is still passed from its start, so
    // the offsets returned count from the start of the text. A positive n is the highest group
    // that was set, plus one.
    int n = pcre2_match(re_, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), from, 0,
                        data_, nullptr);
    // Negative means no match or an error, and both end the search with the outputs untouched.
    // Zero would mean too few offset pairs, which the block sized from the pattern rules out.
    if (n <= 0) return false;
    PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data_);
    matches->push_back(
        {static_cast<std::uint32_t>(ov[0]), static_cast<std::uint32_t>(ov[1] - ov[0])});
    // Groups numbered above the last one set are not appended. In the patterns used here every
    // group takes part in a match, so each match adds the same number of spans.
    for (int i = 1; i < n; ++i) {
      // PCRE2_UNSET is the largest PCRE2_SIZE value; without this test it would be cut down to a
      // meaningless 32-bit offset.
      bool unset = ov[2 * i] == PCRE2_UNSET;
      atoms->push_back({unset ? 0u : static_cast<std::uint32_t>(ov[2 * i]),
                        unset ? 0u : static_cast<std::uint32_t>(ov[2 * i + 1] - ov[2 * i])});
    }
    *end = ov[1] > ov[0] ? ov[1] : ov[1] + 1;
    return true;
  }

  // Both accessors lend the handles to pcre2_substitute; the object still owns and frees them.
  pcre2_code* code() { return re_; }
  pcre2_match_data* data() { return data_; }

 private:
  pcre2_code* re_;
  pcre2_match_data* data_;
};

// Collects successive matches from left to right and returns their number. With kTokenPattern,
// atoms ends up with two spans for each entry in matches.
std::size_t match_all(Pcre2& re, const std::string& subject, std::vector<Span>* matches,
                      std::vector<Span>* atoms) {
  // clear() keeps the capacity, so later iterations reuse the room that the first one allocated.
  matches->clear();
  atoms->clear();
  std::size_t from = 0;
  // match() writes the next start into `from`: the end of the match, or one past it when the match
  // is empty, so the loop moves on. In "aa0 dlj761 " the first match ends at 3 and the next search
  // finds 4 to 10. An empty match at the very end sets `from` to size + 1, which the bound stops.
  while (from <= subject.size() && re.match(subject, from, matches, atoms, &from)) {
  }
  return matches->size();
}

// Needs a benchmark registered with Arg, since it reads range(0). The result is a flag to combine
// with MATCH_ALL by |, and 0 changes nothing.
int study(benchmark::State& state) { return state.range(0) != 0 ? Regex::STUDY_PATTERN : 0; }

// The tool's use: a new Regex per command, compiling the pattern each time.
void BM_Regex_CommandCompileEach(benchmark::State& state) {
  for (auto _ : state) {
    // Constructed inside the loop so that no compiled pattern is carried from one iteration to the
    // next.
    Regex regex;
    benchmark::DoNotOptimize(regex.exec(kCommandSubject, kCommandPattern, 0));
    benchmark::DoNotOptimize(regex.matches.data());
  }
}
// Registered without an argument, so the body must not call study() or range(0).
BENCHMARK(BM_Regex_CommandCompileEach);

void BM_Pcre2_CommandCompileEach(benchmark::State& state) {
  // Built outside the loop, as are the vectors, so the timed part is compiling, one match and
  // releasing.
  std::string subject = kCommandSubject;
  std::vector<Span> matches, atoms;
  for (auto _ : state) {
    Pcre2 re(kCommandPattern, false);
    // Without clearing, each iteration would add one match and three groups, and the vectors would
    // grow for as long as the benchmark runs.
    matches.clear();
    atoms.clear();
    std::size_t end;
    benchmark::DoNotOptimize(re.match(subject, 0, &matches, &atoms, &end));
  }
}
BENCHMARK(BM_Pcre2_CommandCompileEach);

void BM_Regex_Command(benchmark::State& state) {
  Regex regex;
  // Pattern and subject are set once; exec() in the loop is given flags alone.
  regex.expr(kCommandPattern).str(kCommandSubject);
  for (auto _ : state) benchmark::DoNotOptimize(regex.exec(study(state)));
}
BENCHMARK(BM_Regex_Command)->Arg(0)->Arg(1);

void BM_Pcre2_Command(benchmark::State& state) {
  // Compiling, with JIT or without, happens before the loop and is not timed.
  Pcre2 re(kCommandPattern, state.range(0) != 0);
  std::string subject = kCommandSubject;
  std::vector<Span> matches, atoms;
  for (auto _ : state) {
    matches.clear();
    atoms.clear();
    std::size_t end;
    benchmark::DoNotOptimize(re.match(subject, 0, &matches, &atoms, &end));
  }
}
BENCHMARK(BM_Pcre2_Command)->Arg(0)->Arg(1);

void BM_Regex_1MB_First(benchmark::State& state) {
  Regex regex;
  regex.expr(kNeedlePattern).str(large_subject());
  for (auto _ : state) benchmark::DoNotOptimize(regex.exec(study(state)));
  // The match lies at the very end, so one iteration counts as the whole subject read.
  state.SetBytesProcessed(state.iterations() * large_subject().size());
}
BENCHMARK(BM_Regex_1MB_First)->Arg(0)->Arg(1);

void BM_Pcre2_1MB_First(benchmark::State& state) {
  Pcre2 re(kNeedlePattern, state.range(0) != 0);
  std::vector<Span> matches, atoms;
  for (auto _ : state) {
    matches.clear();
    atoms.clear();
    std::size_t end;
    benchmark::DoNotOptimize(re.match(large_subject(), 0, &matches, &atoms, &end));
  }
  state.SetBytesProcessed(state.iterations() * large_subject().size());
}
BENCHMARK(BM_Pcre2_1MB_First)->Arg(0)->Arg(1);

void BM_Regex_1MB_All(benchmark::State& state) {
  Regex regex;
  regex.expr(kTokenPattern).str(large_subject());
  // Each iteration repeats the same search, so the count left by the last one, times the
  // iterations, gives the total of matches for the items rate.
  std::uint32_t found = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(found = regex.exec(Regex::MATCH_ALL | study(state)));
  state.SetItemsProcessed(state.iterations() * found);
  state.SetBytesProcessed(state.iterations() * large_subject().size());
}
BENCHMARK(BM_Regex_1MB_All)->Arg(0)->Arg(1);

void BM_Pcre2_1MB_All(benchmark::State& state) {
  Pcre2 re(kTokenPattern, state.range(0) != 0);
  std::vector<Span> matches, atoms;
  std::size_t found = 0;
  // The vectors live outside the loop, so only the first pass pays for their growth.
  for (auto _ : state)
    benchmark::DoNotOptimize(found = match_all(re, large_subject(), &matches, &atoms));
  state.SetItemsProcessed(state.iterations() * found);
  state.SetBytesProcessed(state.iterations() * large_subject().size());
}
BENCHMARK(BM_Pcre2_1MB_All)->Arg(0)->Arg(1);

// Swapping the two groups keeps every match's length.
void BM_Regex_1MB_Replace(benchmark::State& state) {
  Regex regex;
  regex.expr(kTokenPattern).str(large_subject());
  // The replacement puts the digits before the letters: "dlj761" becomes "761dlj".
  for (auto _ : state)
    benchmark::DoNotOptimize(regex.replace("%1%0", Regex::MATCH_ALL | study(state)).data());
  state.SetBytesProcessed(state.iterations() * large_subject().size());
}
BENCHMARK(BM_Regex_1MB_Replace)->Arg(0)->Arg(1);

void BM_Pcre2_1MB_Replace(benchmark::State& state) {
  Pcre2 re(kTokenPattern, state.range(0) != 0);
  // The swapped text is as long as the subject; the rest of the room covers the closing zero that
  // pcre2_substitute writes.
  std::vector<PCRE2_UCHAR> out(large_subject().size() * 2);
  // PCRE2 numbers groups from 1, so this is the same swap as "%1%0" in the matcher's benchmark.
  const PCRE2_SPTR replacement = reinterpret_cast<PCRE2_SPTR>("${2}${1}");
  for (auto _ : state) {
    // In and out: the capacity on the call, the length of the result afterwards, without its
    // closing zero. It must be set again each time, or the second call would be told of a buffer
    // one unit too small.
    PCRE2_SIZE length = out.size();
    // Passing the object's match-data block spares pcre2_substitute from allocating its own on
    // each call. n is the number of replacements, or negative on an error.
    int n = pcre2_substitute(re.code(), reinterpret_cast<PCRE2_SPTR>(large_subject().data()),
                             large_subject().size(), 0, PCRE2_SUBSTITUTE_GLOBAL, re.data(), nullptr,
                             replacement, PCRE2_ZERO_TERMINATED, out.data(), &length);
    benchmark::DoNotOptimize(n);
  }
  state.SetBytesProcessed(state.iterations() * large_subject().size());
}
BENCHMARK(BM_Pcre2_1MB_Replace)->Arg(0)->Arg(1);

}  // namespace

// Expands to main(), which runs the benchmarks registered above.
BENCHMARK_MAIN();
