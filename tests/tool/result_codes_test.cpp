/*
 * Pins the exact text that OntCommError builds for its result codes, and the one fallback line for
 * values outside them. The errors are constructed directly, so neither a database nor the tool's
 * process is needed.
 */
#include <gtest/gtest.h>

#include "tool/ont_comm_error.h"

namespace tool {

namespace {

// Each line carries its number, so renumbering an enumerator fails here as surely as rewording its
// text.
TEST(ResultCodes, EveryCodeHasItsLine) {
  const struct {
    ErrorName code;
    const char* line;
  } cases[] = {
      {BYE, "#0 : bye"},
      {UNKNOWN_ERROR, "#1 : unknown error"},
      {DB_ERROR, "#2 : mysql db error"},
      {UNKNOWN_COMMAND, "#3 : unknown command"},
      {TERM_RELATED, "#4 : The term is related"},
      {CREATE_TABLES_FAILED, "#5 : unable to create new tables"},
      {REGEX_ERROR, "#6 : regex error"},
      {TERM_EXISTS, "#7 : term already exists"},
      {TERM_TOO_LONG, "#8 : term size exceeded"},
      {INSERT_TERM_FAILED, "#9 : unable to insert term"},
      {TERM_NOT_FOUND, "#10 : term not exists"},
      {REMOVE_TERM_FAILED, "#11 : unable to remove term"},
      {REMOVE_RELATION_FAILED, "#12 : unable to remove relation"},
      {INSERT_RELATION_FAILED, "#13 : unable to insert relation"},
  };
  for (const auto& c : cases) EXPECT_EQ(OntCommError(c.code).message(), c.line) << c.code;
}

// Codes outside the table, negative ones read as large unsigned numbers.
TEST(ResultCodes, CodeOutsideTheTableIsOutOfRange) {
  // 14 is the first value past the last code, 13, and so checks the exact bound. The line shows a
  // fixed -1, not the code passed in.
  for (int code : {14, 15, 1000, -1, -14}) {
    EXPECT_EQ(OntCommError(static_cast<ErrorName>(code)).message(),
              "#-1 : error index out of range")
        << code;
  }
}

}  // namespace

}  // namespace tool
