// What the routes share: the connections, the renderers of the pictures,
// and the figures of the whole ontology that are cached briefly rather
// than counted for each request.
#ifndef ONTOLOGIE_WEB_SITE_H_
#define ONTOLOGIE_WEB_SITE_H_

#include <httplib.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "ontologie/browse.h"
#include "ontologie/queries.h"
#include "web/connections.h"
#include "web/renderers.h"
#include "web/routes.h"

namespace web {

// The figures of the home page.
struct Overview {
  long long terms = 0;
  std::vector<ontologie::Neighbour> top;  // the first of the top terms
  long long top_shown_limit = 0;
};

class Site {
 public:
  // Reads and writes go where options say, writes with the write settings
  // when there are any (ontologie/settings.h). Terms are named under
  // base_uri, or where it is empty under the address each request was sent
  // to ("http://HOST/term/"). The renderers start here, so a service makes
  // its Site before its threads.
  Site(const ontologie::SessionOptions& options, std::string base_uri,
       const RendererLimits& renderers = RendererLimits{default_renderers()});

  // The connections a route reads with: the writer's for a visitor who
  // edits, so that the pages after an edit show it even where the readers
  // lag behind the writer (a cluster's other nodes); the readers' for
  // everyone else.
  Connections& connections();
  // Where edits, sessions and accounts are written and read.
  Connections& writer() { return writer_ ? *writer_ : readers_; }
  // Where everyone else reads.
  Connections& readers() { return readers_; }
  Renderers& renderers() { return renderers_; }

  // Counts the overview again at its next use, after an edit.
  void forget_overview();

  // Whether the edit routes exist (--edit), so that pages show their forms.
  void enable_editing() { editing_ = true; }
  bool editing() const { return editing_; }

  // The base URI of the terms' IRIs in the replies to request.
  std::string base_uri(const httplib::Request& request) const;

  // The overview, at most a few seconds old.
  Overview overview();
  // For the index, each fetched once and then again beside the requests,
  // a few seconds apart, each request taking the last: the initials that
  // occur (index_initials) and how many terms are stored, since on a large
  // table either reads a great deal, which no page should wait for.
  std::vector<std::string> initials();
  long long term_total();
  // The findings of check and the figures of stats, which read the whole
  // ontology, at most half a minute old.
  std::vector<std::string> findings();
  ontologie::Figures figures();

 private:
  // A value that is fetched again once it is older than its lifetime.
  template <typename T>
  struct Cached {
    std::timed_mutex mutex;
    T value;
    std::chrono::steady_clock::time_point fetched;
    bool fresh = false;
  };
  template <typename T, typename Fetch>
  T cached(Cached<T>& cache, std::chrono::seconds lifetime, Fetch fetch);

  Connections readers_;
  std::unique_ptr<Connections> writer_;  // none: the readers' settings serve writes too
  bool editing_ = false;
  std::string base_uri_;
  Renderers renderers_;
  Cached<Overview> overview_;
  // A value fetched again beside the requests once it is older than its
  // lifetime, the requests meanwhile taking the last one.
  template <typename T>
  struct Behind {
    std::mutex mutex;
    std::optional<T> value;
    std::chrono::steady_clock::time_point fetched;
    std::future<void> fetching;  // the fetch beside the requests, if one was started
  };
  template <typename T, typename Fetch>
  T latest(Behind<T>& behind, Fetch fetch);
  Behind<std::vector<std::string>> initials_;
  Behind<long long> total_;
  Cached<std::vector<std::string>> findings_;
  Cached<ontologie::Figures> figures_;
};

using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

// A page's handler whose failures become pages with their statuses (the
// error page, a removed term's page), every reply finished (page_routes.cpp).
RouteHandler page_route(Site& site, RouteHandler handler);

// The routes under /api/v1/ (api_routes.cpp) and the pages and assets
// (page_routes.cpp).
void add_api_routes(Routes& routes, Site& site);
void add_page_routes(Routes& routes, Site& site);

// The page for a path that names no page: 404, the site's frame with its
// navigation, and a search.
void missing_page(const httplib::Request& request, httplib::Response& response);

}  // namespace web

#endif  // ONTOLOGIE_WEB_SITE_H_
