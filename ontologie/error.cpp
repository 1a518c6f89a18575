/*
 * Builds Errors whose message follows a fixed pattern, and keeps a missing term apart too, so that
 * callers need not parse the message.
 */
#include "ontologie/error.h"

namespace ontologie {

Error Error::no_such_term(const std::string& term) {
  Error error(ErrorKind::not_found, "no such term: " + term);
  error.missing_term_ = term;
  return error;
}

Error Error::in_file(const std::string& file, long line, const std::string& message,
                     ErrorKind kind) {
  std::string where = line > 0 ? file + ":" + std::to_string(line) : file;
  return Error(kind, where + ": " + message);
}

}  // namespace ontologie
