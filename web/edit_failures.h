// How a refused write is answered, alike in pages and in the API: 400 for
// a malformed request, 401 without credentials, 403 for a foreign origin
// or form or a visitor without the right, 404 for a term or relation that
// is not stored, 409 for a conflict with what is stored (a duplicate, a
// cycle with its path, a term changed meanwhile with its state now), 422
// for a term its layout could not store, 503 when the database cannot
// serve.
#ifndef ONTOLOGIE_WEB_EDIT_FAILURES_H_
#define ONTOLOGIE_WEB_EDIT_FAILURES_H_

#include <optional>
#include <string>
#include <vector>

#include "ontologie/browse.h"
#include "web/replies.h"

namespace web {

struct EditFailure {
  FailureReply reply;
  std::vector<std::string> cycle;          // the path a relation would close
  bool changed = false;                    // the term changed since it was shown
  std::optional<ontologie::TermView> now;  // ...and is now this (none: removed)
  std::vector<std::string> details;        // what stands in the way, each a line
};

// The failure of the exception being handled (call only in a catch block).
EditFailure current_edit_failure();

}  // namespace web

#endif  // ONTOLOGIE_WEB_EDIT_FAILURES_H_
