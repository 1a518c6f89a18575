// The one failure of the library: what kind of failure it is and the
// message that says it, so that each front end decides how to show it (a
// line and an exit status, a reply's status and body). Raised anywhere in
// the library; nothing in it prints or exits.
#ifndef ONTOLOGIE_ONTOLOGIE_ERROR_H_
#define ONTOLOGIE_ONTOLOGIE_ERROR_H_

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace ontologie {

enum class ErrorKind {
  not_found,             // a term that is not stored
  conflict,              // the stored data stand in the way of the change asked for
  bad_input,             // a value of the request, a setting or an input file is unusable
  output_failed,         // the result could not be written where it was to go
  database_unavailable,  // no connection, or the tables hold neither layout
  database_refused,      // the database refused a statement
  timed_out,             // the database stopped a statement that ran past its bound of time
};

class Error : public std::runtime_error {
 public:
  // message is complete: a front end shows it as it is, after its own
  // prefix. details are lines that come before it, each complete too (the
  // items of an import that cannot be stored).
  Error(ErrorKind kind, const std::string& message, std::vector<std::string> details = {})
      : std::runtime_error(message), kind_(kind), details_(std::move(details)) {}

  ErrorKind kind() const { return kind_; }
  const std::vector<std::string>& details() const { return details_; }
  // The text that no_such_term found no term for, so that a front end can
  // offer the nearest stored terms (nearest_terms); empty for other errors.
  const std::optional<std::string>& missing_term() const { return missing_term_; }

  // "no such term: TERM".
  static Error no_such_term(const std::string& term);
  // "FILE:LINE: message" (line 0 leaves the line out), of the given kind.
  static Error in_file(const std::string& file, long line, const std::string& message,
                       ErrorKind kind = ErrorKind::bad_input);

 private:
  ErrorKind kind_;
  std::vector<std::string> details_;
  std::optional<std::string> missing_term_;
};

}  // namespace ontologie

#endif  // ONTOLOGIE_ONTOLOGIE_ERROR_H_
