/*
 * Builds each kind of failure with its exit status, so that the place that throws supplies only
 * the message.
 */
#include "ontologie/failure.h"

namespace ontologie {

Failure Failure::no_such_term(const std::string& term) {
  return Failure(EXIT_NOT_FOUND, "no such term: " + term);
}

Failure Failure::usage(const std::string& message) { return Failure(EXIT_USAGE, message); }

Failure Failure::bad_input(const std::string& file, long line, const std::string& message) {
  std::string where = line > 0 ? file + ":" + std::to_string(line) : file;
  return Failure(EXIT_USAGE, where + ": " + message);
}

Failure Failure::database(const std::string& message) { return Failure(EXIT_DATABASE, message); }

}  // namespace ontologie
