// Regular-expression matcher over PCRE2.
//
// A Regex holds one pattern and one subject. The pattern is compiled on the
// first exec() after expr() and reused until expr() is called again; matches
// and their captured groups are kept as offsets into the subject, and their
// text is cut out only when asked for.
#ifndef ONTOLOGIE_MATCHER_REGEX_H_
#define ONTOLOGIE_MATCHER_REGEX_H_

#include <cstdint>
#include <string>
#include <vector>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace matcher {

// One captured group: a slice of the subject of the Regex that found it.
// A group that took no part in the match is the empty slice (0, 0).
class RegexMatchAtom {
 public:
  RegexMatchAtom(const std::string& subject, std::uint32_t start, std::uint32_t length);

  // The group's text.
  operator std::string() const;
  // True when the group's text equals text byte for byte.
  bool operator==(const std::string& text) const;

  std::uint32_t start() const { return start_; }
  std::uint32_t length() const { return length_; }

 private:
  const std::string* subject_;
  std::uint32_t start_;
  std::uint32_t length_;
};

// One match: where the whole match lies, and its groups from group 1 on.
class RegexMatch {
 public:
  RegexMatch(const std::string& subject, std::uint32_t start, std::uint32_t length);

  const std::uint32_t& start() const { return start_; }
  const std::uint32_t& length() const { return length_; }

  // atoms[0] is group 1; only groups up to the highest one that took part.
  std::vector<RegexMatchAtom> atoms;

 private:
  const std::string* subject_;
  std::uint32_t start_;
  std::uint32_t length_;
};

class Regex {
 public:
  // Flags of exec() and replace(); bits not listed have no effect.
  static constexpr int MATCH_ALL = 1;         // search on from each match's end
  static constexpr int IGNORE_CASE = 2;       // caseless compile
  static constexpr int COUNT_ONLY = 4;        // count, record nothing
  static constexpr int WHOLE_MATCH_ONLY = 8;  // record matches without atoms
  static constexpr int STUDY_PATTERN = 16;    // JIT-compile before searching
  static constexpr int MULTILINE = 32;        // ^ and $ at inner line breaks
  static constexpr int NOT_LINE_START = 64;   // subject start is no line start
  static constexpr int NOT_LINE_END = 128;    // subject end is no line end

  class Exception {
   public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    const std::string& message() const { return message_; }

   private:
    std::string message_;
  };
  // Raised when the pattern cannot be compiled or studied; carries PCRE2's text.
  class CompileException : public Exception {
   public:
    using Exception::Exception;
  };

  Regex();
  ~Regex();
  Regex(const Regex&) = delete;
  Regex& operator=(const Regex&) = delete;

  // Sets the pattern and always discards the compiled form.
  Regex& expr(const std::string& pattern);
  // Sets the subject; the matches of the last run are left as they are.
  Regex& str(const std::string& subject);

  // Compiles (and studies) as needed, searches the subject, replaces
  // `matches` and returns the number of matches. Compile options come from
  // the flags of the exec that compiles. A failing search is "no match".
  const std::uint32_t& exec(int flags);
  const std::uint32_t& exec(const std::string& subject, const std::string& pattern, int flags);

  // Copies the subject with each match (the first, or all under MATCH_ALL)
  // replaced by `tmpl`, in which %0..%9 stand for the match's atoms 0..9.
  // COUNT_ONLY is ignored.
  const std::string& replace(const std::string& tmpl, int flags);

  // The matches of the last exec, in subject order.
  std::vector<RegexMatch> matches;

 private:
  bool compiled;
  bool studied;
  std::string pattern;
  std::string subject;
  int capture_count;
  std::uint32_t match_count;
  std::string replaced;
  pcre2_code* compiled_pattern;
};

}  // namespace matcher

#endif  // ONTOLOGIE_MATCHER_REGEX_H_
