#include "web/site.h"

#include "ontologie/settings.h"
#include "web/access.h"
#include "web/replies.h"

namespace web {

namespace {

// How long the counts may lag behind the tables: long enough that a busy
// home page costs one count now and then, short enough to look live.
const std::chrono::seconds kOverviewLifetime(5);
// check and stats read every relation; a quality page asked for often must
// not read them each time.
const std::chrono::seconds kWholeLifetime(30);
const std::size_t kTopTermsShown = 100;

}  // namespace

std::string Site::base_uri(const httplib::Request& request) const {
  if (!base_uri_.empty()) return base_uri_;
  // The Host check has let only a name the service answers for through.
  return "http://" + request.get_header_value("Host") + "/term/";
}

Site::Site(const ontologie::SessionOptions& options, std::string base_uri,
           const RendererLimits& renderers)
    : readers_(options), base_uri_(std::move(base_uri)), renderers_(renderers) {
  if (ontologie::separate_write_settings()) {
    ontologie::SessionOptions write = options;
    write.writer = true;
    writer_ = std::make_unique<Connections>(write);
  }
}

Connections& Site::connections() { return current_visitor().may_edit() ? writer() : readers_; }

void Site::forget_overview() {
  std::lock_guard<std::timed_mutex> lock(overview_.mutex);
  overview_.fresh = false;
}

template <typename T, typename Fetch>
T Site::cached(Cached<T>& cache, std::chrono::seconds lifetime, Fetch fetch) {
  // Held while fetching, so that readers arriving meanwhile wait for the
  // one fetch instead of starting their own, but no longer than a
  // statement may run.
  std::unique_lock<std::timed_mutex> lock(cache.mutex, std::defer_lock);
  if (!lock.try_lock_for(std::chrono::seconds(kStatementSeconds))) {
    throw Busy("the figures are still being read; try again shortly");
  }
  auto now = std::chrono::steady_clock::now();
  if (cache.fresh && now - cache.fetched < lifetime) return cache.value;
  T fetched;
  readers_.with([&fetched, &fetch](ontologie::Database& db, const ontologie::Layout& layout) {
    fetched = fetch(db, layout);
  });
  cache.value = std::move(fetched);
  cache.fetched = now;
  cache.fresh = true;
  return cache.value;
}

Overview Site::overview() {
  return cached(overview_, kOverviewLifetime,
                [](ontologie::Database& db, const ontologie::Layout& layout) {
                  Overview fetched;
                  fetched.terms = ontologie::term_count(db, layout);
                  fetched.top = ontologie::top_terms(db, layout, kTopTermsShown);
                  fetched.top_shown_limit = kTopTermsShown;
                  return fetched;
                });
}

template <typename T, typename Fetch>
T Site::latest(Behind<T>& behind, Fetch fetch) {
  auto fetched = [this, fetch] {
    T value;
    readers_.with([&value, &fetch](ontologie::Database& db, const ontologie::Layout& layout) {
      value = fetch(db, layout);
    });
    return value;
  };
  std::unique_lock<std::mutex> lock(behind.mutex);
  auto now = std::chrono::steady_clock::now();
  if (!behind.value) {
    // The first request waits for the first fetch; no other is waiting.
    behind.value = fetched();
    behind.fetched = now;
    return *behind.value;
  }
  bool idle = !behind.fetching.valid() ||
              behind.fetching.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  if (idle && now - behind.fetched >= kOverviewLifetime) {
    behind.fetched = now;
    // On a thread of its own, with a session of its own; a failed fetch
    // leaves the last value.
    behind.fetching = std::async(std::launch::async, [&behind, fetched] {
      try {
        T value = fetched();
        std::lock_guard<std::mutex> done(behind.mutex);
        behind.value = std::move(value);
      } catch (...) {
      }
    });
  }
  return *behind.value;
}

std::vector<std::string> Site::initials() { return latest(initials_, ontologie::index_initials); }

long long Site::term_total() {
  return latest(total_, [](ontologie::Database& db, const ontologie::Layout& layout) {
    return ontologie::term_count(db, layout);
  });
}

std::vector<std::string> Site::findings() {
  return cached(findings_, kWholeLifetime, ontologie::check_findings);
}

ontologie::Figures Site::figures() { return cached(figures_, kWholeLifetime, ontologie::figures); }

}  // namespace web
