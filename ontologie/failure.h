// The one exception of the program: a message for standard error and the
// exit status it ends the run with. Raised anywhere, caught only in run().
#ifndef ONTOLOGIE_ONTOLOGIE_FAILURE_H_
#define ONTOLOGIE_ONTOLOGIE_FAILURE_H_

#include <stdexcept>
#include <string>

namespace ontologie {

// Exit statuses, one per kind of outcome.
enum ExitStatus {
  EXIT_OK = 0,
  EXIT_NOT_FOUND = 1,  // a term not stored, or findings of check
  EXIT_USAGE = 2,      // bad usage or a bad input file
  EXIT_DATABASE = 3,   // the database could not be reached or refused a statement
};

class Failure : public std::runtime_error {
 public:
  // message is printed after "ontologie: ", without a newline of its own.
  Failure(ExitStatus status, const std::string& message)
      : std::runtime_error(message), status_(status) {}

  ExitStatus status() const { return status_; }

  // "no such term: TERM", status 1.
  static Failure no_such_term(const std::string& term);
  // A mistake on the command line, status 2.
  static Failure usage(const std::string& message);
  // FILE:LINE: message, status 2 (line 0 leaves the line out).
  static Failure bad_input(const std::string& file, long line, const std::string& message);
  // The database's own message, status 3.
  static Failure database(const std::string& message);

 private:
  ExitStatus status_;
};

}  // namespace ontologie

#endif  // ONTOLOGIE_ONTOLOGIE_FAILURE_H_
