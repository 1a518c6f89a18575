// How many requests of a costly kind run at once. Each such request reads
// much of the ontology for a good part of a second or more; more of them
// at once would only share the database's time, and hold every worker
// while the cheap requests behind them wait. A request beyond the limit
// gets 503 with Retry-After at once.
#ifndef ONTOLOGIE_WEB_WORK_LIMITS_H_
#define ONTOLOGIE_WEB_WORK_LIMITS_H_

#include <atomic>
#include <string>

namespace web {

class WorkLimit {
 public:
  // what names the kind in the refusal ("exports").
  WorkLimit(int at_once, const char* what) : at_once_(at_once), what_(what) {}

  // A place among those at once, kept while it lives. Raises Busy when
  // every place is taken.
  class Place {
   public:
    explicit Place(WorkLimit& limit);
    ~Place() { --limit_.running_; }
    Place(const Place&) = delete;
    Place& operator=(const Place&) = delete;

   private:
    WorkLimit& limit_;
  };

 private:
  int at_once_;
  const char* what_;
  std::atomic<int> running_{0};
};

// Exports, streamed whole or of a subtree: 4 at once.
WorkLimit& export_limit();
// Searches that look at every term (by substring or regular
// expression): 8 at once.
WorkLimit& scan_limit();

}  // namespace web

#endif  // ONTOLOGIE_WEB_WORK_LIMITS_H_
