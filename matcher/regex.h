// Regular-expression matcher over PCRE2.
//
// A Regex holds one pattern and one subject. The pattern is compiled on the
// first exec() after expr() and reused until expr() is called again; matches
// and their captured groups are kept as offsets into the subject, and their
// text is cut out only when asked for. A Regex is used by one thread at a
// time; it keeps no state outside itself.
#ifndef ONTOLOGIE_MATCHER_REGEX_H_
#define ONTOLOGIE_MATCHER_REGEX_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace matcher {

// One captured group: a slice of the subject of the Regex that found it.
// A group that took no part in the match is the empty slice (0, 0).
// The slice is read from the Regex's current subject, so it stays valid as
// long as that Regex lives; after str() it reads the new subject at the same
// offsets, and whatever lies beyond the new subject's end reads as nothing.
class RegexMatchAtom {
 public:
  // Inline: a run of MATCH_ALL makes one per group of every match.
  RegexMatchAtom(const std::string& subject, std::uint32_t start, std::uint32_t length)
      : source(&subject), offset(start), size(length) {}

  // The group's text.
  operator std::string() const;
  // True when the group's text equals text byte for byte.
  bool operator==(const std::string& text) const;

  std::uint32_t start() const { return offset; }
  std::uint32_t length() const { return size; }

 private:
  const std::string* source;  // the subject of the Regex that found it
  std::uint32_t offset;       // where the slice starts, in bytes
  std::uint32_t size;         // its length in bytes
};

// One match: where the whole match lies, and its groups from group 1 on.
class RegexMatch {
 public:
  RegexMatch(const std::string& subject, std::uint32_t start, std::uint32_t length);

  const std::uint32_t& start() const { return offset; }
  const std::uint32_t& length() const { return size; }

  // atoms[0] is group 1; only groups up to the highest one that took part.
  std::vector<RegexMatchAtom> atoms;

 private:
  // A run refills the matches of the previous run in place.
  friend class Regex;

  const std::string* source;  // the subject of the Regex that found it
  std::uint32_t offset;       // where the slice starts, in bytes
  std::uint32_t size;         // its length in bytes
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
  // `matches` and returns the number of matches.
  //
  // The pattern is read up to its first zero byte; the subject is searched
  // in full, whatever bytes it holds. Compile options (IGNORE_CASE,
  // MULTILINE) come from the flags of the exec that compiles and hold until
  // the next expr(). STUDY_PATTERN JIT-compiles the pattern once; where the
  // platform has no JIT that is no error. COUNT_ONLY wins over
  // WHOLE_MATCH_ONLY. A match in which a group above the tenth took part
  // counts as no match.
  //
  // Under MATCH_ALL each search starts where the last match ended. After an
  // empty match the run first looks for a non-empty match starting at that
  // same place, and failing that moves on by one character (a whole UTF-8
  // character in a (*UTF) pattern, a CR LF pair where that is a newline), so
  // every run ends.
  //
  // Raises CompileException, leaving `matches` as they were, when the pattern
  // cannot be compiled (the next exec tries again) or studied. A search that
  // the JIT code cannot finish is made again by the interpreter, so studying
  // never changes a result. A search that fails for any other reason (the
  // interpreter's limits, invalid UTF-8) is "no match": the run ends there
  // with what it has found.
  const std::uint32_t& exec(int flags);
  // str(subject), expr(pattern), exec(flags): compiles on every call.
  const std::uint32_t& exec(const std::string& subject, const std::string& pattern, int flags);

  // Runs exec(flags without COUNT_ONLY) and returns a copy of the subject
  // with each match (the first, or all under MATCH_ALL) replaced by `tmpl`.
  // In the template a percent sign and a digit d, not itself preceded by a
  // percent sign, stand for the text of the match's atom d (%0 is group 1);
  // a reference to an atom the match does not have stands for nothing. Every
  // other character is copied as it is, "%%" included. The subject itself is
  // not changed, and the result stays valid until the next replace(). On
  // CompileException the previous result is kept.
  const std::string& replace(const std::string& tmpl, int flags);

  // The matches of the last exec, in subject order.
  std::vector<RegexMatch> matches;

 private:
  void compile(int flags);
  void study();
  void search_once(int flags, std::uint32_t options);
  void search_all(int flags, std::uint32_t options);
  int search(std::size_t offset, std::uint32_t options);
  std::size_t step_past_empty_match(std::size_t offset) const;
  void record(int flags, int pairs);
  void release_compiled();

  bool compiled;
  bool studied;
  std::string pattern;
  std::string subject;
  int capture_count;
  std::uint32_t match_count;
  std::string replaced;
  pcre2_code* compiled_pattern;
  // Search results of every run; made on the first search and kept, so that
  // PCRE2's working memory in it is reused too.
  pcre2_match_data* match_data;
  // The offsets that every search writes into match_data, which keeps them
  // in one place for its whole life.
  const PCRE2_SIZE* offsets;
  // How to step one character past an empty match, from the compiled pattern.
  bool utf_pattern;
  bool crlf_is_newline;
};

}  // namespace matcher

#endif  // ONTOLOGIE_MATCHER_REGEX_H_
