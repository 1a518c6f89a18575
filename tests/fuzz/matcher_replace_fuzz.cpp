// Fuzzes Regex::replace with any pattern, template, subject and flags.
//
// Input: flags byte, pattern up to the first newline, template up to the
// next newline, subject (any bytes). The result must be the subject with
// each recorded match, in order, replaced by the template with its
// references filled in, computed here independently from the matches of an
// exec with the same flags; without a match that is the subject itself, and
// COUNT_ONLY must change nothing.
#include <cstdint>
#include <string>

#include "matcher/regex.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using matcher::Regex;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A percent sign and a digit, the percent sign not preceded by another one,
// is a reference to the atom of that number; all else is copied.
std::string fill_template(const std::string& tmpl, const matcher::RegexMatch& match) {
  std::string out;
  for (std::size_t i = 0; i < tmpl.size();) {
    bool reference = tmpl[i] == '%' && i + 1 < tmpl.size() && is_digit(tmpl[i + 1]) &&
                     (i == 0 || tmpl[i - 1] != '%');
    if (!reference) {
      out.push_back(tmpl[i++]);
      continue;
    }
    std::size_t atom = static_cast<std::size_t>(tmpl[i + 1] - '0');
    if (atom < match.atoms.size()) out += static_cast<std::string>(match.atoms[atom]);
    i += 2;
  }
  return out;
}

std::string expected_result(const std::string& subject, const Regex& found,
                            const std::string& tmpl) {
  std::string out;
  std::size_t copied = 0;
  for (const matcher::RegexMatch& match : found.matches) {
    FUZZ_CHECK(match.start() >= copied, "matches do not overlap");
    FUZZ_CHECK(std::size_t{match.start()} + match.length() <= subject.size(),
               "a match lies inside the subject");
    out.append(subject, copied, match.start() - copied);
    out += fill_template(tmpl, match);
    copied = match.start() + match.length();
  }
  out.append(subject, copied, std::string::npos);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Fields fields = fuzz::split_fields(data, size, 3);
  const std::string& pattern = fields.texts[0];
  const std::string& tmpl = fields.texts[1];
  const std::string& subject = fields.texts[2];
  const int flags = fields.flags;

  Regex replacer;
  replacer.str(subject).expr(pattern);
  std::string result;
  try {
    result = replacer.replace(tmpl, flags);
  } catch (const Regex::CompileException&) {
    return 0;
  }

  Regex finder;
  std::uint32_t count = finder.exec(subject, pattern, flags & ~Regex::COUNT_ONLY);
  if (count == 0) FUZZ_CHECK(result == subject, "replace without a match returns the subject");
  if (!(flags & Regex::MATCH_ALL)) FUZZ_CHECK(count <= 1, "only the first match is replaced");
  FUZZ_CHECK(result == expected_result(subject, finder, tmpl),
             "each match replaced by its filled-in template");

  // The compiled pattern is reused; COUNT_ONLY is ignored by replace.
  FUZZ_CHECK(replacer.replace(tmpl, flags | Regex::COUNT_ONLY) == result,
             "COUNT_ONLY does not change the result");
  FUZZ_CHECK(replacer.matches.size() == count, "replace records the matches it replaced");
  return 0;
}
