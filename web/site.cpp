#include "web/site.h"

namespace web {

namespace {

// How long the counts may lag behind the tables: long enough that a busy
// home page costs one count now and then, short enough to look live.
const std::chrono::seconds kOverviewLifetime(5);
const std::size_t kTopTermsShown = 100;

}  // namespace

Overview Site::overview() {
  std::lock_guard<std::mutex> lock(mutex_);
  auto now = std::chrono::steady_clock::now();
  if (fresh_ && now - fetched_ < kOverviewLifetime) return cached_;
  Overview fetched;
  connections_.with([&fetched](ontologie::Database& db, const ontologie::Layout& layout) {
    fetched.terms = ontologie::term_count(db, layout);
    fetched.top = ontologie::top_terms(db, layout, kTopTermsShown);
  });
  fetched.top_shown_limit = kTopTermsShown;
  cached_ = std::move(fetched);
  fetched_ = now;
  fresh_ = true;
  return cached_;
}

}  // namespace web
