// Match records, and the Regex's lifecycle: pattern, subject, compile, study.
#include "matcher/regex.h"

namespace matcher {

namespace {

std::string pcre2_error_text(int error_code) {
  PCRE2_UCHAR text[256];
  // A text too long for the buffer comes back cut short and terminated.
  pcre2_get_error_message(error_code, text, sizeof text);
  return std::string(reinterpret_cast<const char*>(text));
}

}  // namespace

// The subject may have been replaced by a shorter one since the match was
// found; the part past its end reads as nothing rather than failing.
RegexMatchAtom::operator std::string() const {
  if (offset >= source->size()) return std::string();
  return source->substr(offset, size);
}

bool RegexMatchAtom::operator==(const std::string& text) const {
  if (offset >= source->size()) return text.empty();
  return source->compare(offset, size, text) == 0;
}

RegexMatch::RegexMatch(const std::string& subject, std::uint32_t start, std::uint32_t length)
    : source(&subject), offset(start), size(length) {}

Regex::Regex()
    : compiled(false),
      studied(false),
      capture_count(0),
      match_count(0),
      compiled_pattern(nullptr),
      match_data(nullptr),
      offsets(nullptr),
      utf_pattern(false),
      crlf_is_newline(false) {}

Regex::~Regex() {
  release_compiled();
  pcre2_match_data_free(match_data);
}

Regex& Regex::expr(const std::string& new_pattern) {
  release_compiled();
  pattern = new_pattern;
  return *this;
}

Regex& Regex::str(const std::string& new_subject) {
  subject = new_subject;
  return *this;
}

const std::uint32_t& Regex::exec(const std::string& new_subject, const std::string& new_pattern,
                                 int flags) {
  str(new_subject);
  expr(new_pattern);
  return exec(flags);
}

// The JIT code, when there is any, belongs to the compiled pattern and goes
// with it.
void Regex::release_compiled() {
  if (compiled) pcre2_code_free(compiled_pattern);
  compiled_pattern = nullptr;
  compiled = false;
  studied = false;
}

void Regex::compile(int flags) {
  std::uint32_t options = 0;
  if (flags & IGNORE_CASE) options |= PCRE2_CASELESS;
  if (flags & MULTILINE) options |= PCRE2_MULTILINE;

  int error_code = 0;
  PCRE2_SIZE error_offset = 0;
  compiled_pattern =
      pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.c_str()), PCRE2_ZERO_TERMINATED, options,
                    &error_code, &error_offset, nullptr);
  if (compiled_pattern == nullptr) throw CompileException(pcre2_error_text(error_code));

  std::uint32_t groups = 0;
  pcre2_pattern_info(compiled_pattern, PCRE2_INFO_CAPTURECOUNT, &groups);
  capture_count = static_cast<int>(groups);

  // The pattern itself may switch on UTF mode or another newline convention,
  // so both are read back from the compiled form.
  std::uint32_t all_options = 0;
  pcre2_pattern_info(compiled_pattern, PCRE2_INFO_ALLOPTIONS, &all_options);
  utf_pattern = (all_options & PCRE2_UTF) != 0;
  std::uint32_t newline = 0;
  pcre2_pattern_info(compiled_pattern, PCRE2_INFO_NEWLINE, &newline);
  crlf_is_newline = newline == PCRE2_NEWLINE_ANY || newline == PCRE2_NEWLINE_CRLF ||
                    newline == PCRE2_NEWLINE_ANYCRLF;
  compiled = true;
}

// Once JIT-compiled, every later search of this pattern runs the JIT code.
void Regex::study() {
  int result = pcre2_jit_compile(compiled_pattern, PCRE2_JIT_COMPLETE);
  // Without JIT support there is nothing to gain, and the interpreter serves.
  if (result != 0 && result != PCRE2_ERROR_JIT_BADOPTION) {
    throw CompileException(pcre2_error_text(result));
  }
  studied = true;
}

}  // namespace matcher
