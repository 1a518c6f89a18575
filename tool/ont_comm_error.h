// Result codes of the command tool and the exception that carries them.
//
// Every failure of the tool travels as an OntCommError up to the program's
// entry, which prints message() as the run's result line.
#ifndef ONTOLOGIE_TOOL_ONT_COMM_ERROR_H_
#define ONTOLOGIE_TOOL_ONT_COMM_ERROR_H_

#include <cstdint>
#include <string>

namespace tool {

enum ErrorName : std::int32_t {
  BYE = 0,
  UNKNOWN_ERROR = 1,
  DB_ERROR = 2,
  UNKNOWN_COMMAND = 3,
  TERM_RELATED = 4,
  CREATE_TABLES_FAILED = 5,
  REGEX_ERROR = 6,
  TERM_EXISTS = 7,
  TERM_TOO_LONG = 8,
  INSERT_TERM_FAILED = 9,
  TERM_NOT_FOUND = 10,
  REMOVE_TERM_FAILED = 11,
  REMOVE_RELATION_FAILED = 12,
  INSERT_RELATION_FAILED = 13,
};

class OntCommError {
 public:
  explicit OntCommError(ErrorName code) : code(code) {}

  // The result line of `code`, e.g. "#7 : term already exists"; a code that,
  // taken as unsigned, lies above 13 gives "#-1 : error index out of range".
  std::string message() const;

  ErrorName code;
};

}  // namespace tool

#endif  // ONTOLOGIE_TOOL_ONT_COMM_ERROR_H_
