// What the routes share: the connections, and the figures of the whole
// ontology that are cached briefly rather than counted for each request.
#ifndef ONTOLOGIE_WEB_SITE_H_
#define ONTOLOGIE_WEB_SITE_H_

#include <httplib.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <vector>

#include "ontologie/browse.h"
#include "web/connections.h"

namespace web {

// The figures of the home page.
struct Overview {
  long long terms = 0;
  std::vector<ontologie::TermEntry> top;  // the first of the top terms
  long long top_shown_limit = 0;
};

class Site {
 public:
  explicit Site(ontologie::SessionOptions options) : connections_(std::move(options)) {}

  Connections& connections() { return connections_; }

  // The overview, at most a few seconds old.
  Overview overview();

 private:
  Connections connections_;
  std::mutex mutex_;
  Overview cached_;
  std::chrono::steady_clock::time_point fetched_;
  bool fresh_ = false;
};

using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

// The routes under /api/v1/ (api_routes.cpp) and the pages and assets
// (page_routes.cpp).
void add_api_routes(httplib::Server& server, Site& site);
void add_page_routes(httplib::Server& server, Site& site);

}  // namespace web

#endif  // ONTOLOGIE_WEB_SITE_H_
