/*
 * Counts running requests against a limit, with one counter per kind shared by the whole process.
 */
#include "web/work_limits.h"

#include "web/replies.h"

namespace web {

WorkLimit::Place::Place(WorkLimit& limit) : limit_(limit) {
  // Counting first and comparing after keeps two threads from both taking the last place. The
  // destructor does not run when a constructor throws, so a refusal takes its count back here.
  if (++limit_.running_ > limit_.at_once_) {
    --limit_.running_;
    throw Busy(std::to_string(limit_.at_once_) + " " + limit_.what_ +
               " are running already; try again shortly");
  }
}

WorkLimit& export_limit() {
  static WorkLimit limit(4, "exports");
  return limit;
}

WorkLimit& scan_limit() {
  static WorkLimit limit(8, "searches through every term");
  return limit;
}

}  // namespace web
