/*
 * Finds a result line by using the code as an index into a fixed table, with one fallback line for
 * codes outside it.
 */
#include "tool/ont_comm_error.h"

namespace tool {

namespace {

// Indexed by the code.
const char* const kResultLines[] = {
    "#0 : bye",
    "#1 : unknown error",
    "#2 : mysql db error",
    "#3 : unknown command",
    "#4 : The term is related",
    "#5 : unable to create new tables",
    "#6 : regex error",
    "#7 : term already exists",
    "#8 : term size exceeded",
    "#9 : unable to insert term",
    "#10 : term not exists",
    "#11 : unable to remove term",
    "#12 : unable to remove relation",
    "#13 : unable to insert relation",
};
constexpr unsigned kCodeCount = sizeof kResultLines / sizeof kResultLines[0];
// The last code is 13, so the table must hold 14 lines; a code added after it has to replace it
// here.
static_assert(kCodeCount == INSERT_RELATION_FAILED + 1, "one result line per code");

}  // namespace

std::string OntCommError::message() const {
  // A negative code wraps to a large number, -1 to 4294967295, so the single upper bound below
  // refuses it too.
  const auto index = static_cast<std::uint32_t>(code);
  if (index >= kCodeCount) return "#-1 : error index out of range";
  return kResultLines[index];
}

}  // namespace tool
