// The exit statuses of ontologie, one per kind of outcome, and the one each
// kind of the library's Error ends the run with.
#ifndef ONTOLOGIE_CLI_STATUS_H_
#define ONTOLOGIE_CLI_STATUS_H_

#include "ontologie/error.h"

namespace ontologie::cli {

enum ExitStatus {
  EXIT_OK = 0,
  EXIT_NOT_FOUND = 1,  // a term not stored, findings of check, data in the way of a change
  EXIT_USAGE = 2,      // bad usage, a bad input file, an output that could not be written
  EXIT_DATABASE = 3,   // the database could not be reached or refused a statement
};

inline ExitStatus status_of(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::not_found:
    case ErrorKind::conflict:
      return EXIT_NOT_FOUND;
    case ErrorKind::bad_input:
    case ErrorKind::output_failed:
      return EXIT_USAGE;
    case ErrorKind::database_unavailable:
    case ErrorKind::database_refused:
    case ErrorKind::timed_out:
      break;
  }
  return EXIT_DATABASE;
}

}  // namespace ontologie::cli

#endif  // ONTOLOGIE_CLI_STATUS_H_
