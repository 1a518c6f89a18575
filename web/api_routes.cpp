// The JSON API: /api/v1/terms, /api/v1/terms/{term}[/...], /api/v1/search,
// /api/v1/top.
#include <nlohmann/json.hpp>

#include "ontologie/browse.h"
#include "ontologie/queries.h"
#include "web/closures.h"
#include "web/export_route.h"
#include "web/replies.h"
#include "web/request_params.h"
#include "web/site.h"

namespace web {

namespace {

using nlohmann::json;
using ontologie::Database;
using ontologie::Layout;

const long long kDefaultLimit = 100;
const long long kMaxOffset = 100000000;
// Closures and paths may be far longer than a page of terms.
const long long kDefaultClosureLimit = 1000;
const long long kMaxClosureLimit = 100000;
const long long kDefaultPathLimit = 100;
const long long kMaxPathLimit = 10000;

// A handler whose failures become JSON errors with their statuses.
httplib::Server::Handler json_route(Handler handler) {
  return [handler](const httplib::Request& request, httplib::Response& response) {
    try {
      handler(request, response);
    } catch (...) {
      json_failure(response, current_failure());
    }
    finish_reply(request, response);
  };
}

json entry_list(const std::vector<ontologie::TermEntry>& entries) {
  json list = json::array();
  for (const auto& entry : entries) list.push_back(entry.text);
  return list;
}

json neighbour_list(const std::vector<ontologie::Neighbour>& neighbours) {
  json list = json::array();
  for (const auto& n : neighbours) list.push_back({{"term", n.text}, {"narrower", n.narrower}});
  return list;
}

std::size_t limit_param(const httplib::Request& request) {
  return number_param(request, "limit", kDefaultLimit, 1, ontologie::kMaxBrowseRows);
}

void list_terms(Site& site, const httplib::Request& request, httplib::Response& response) {
  ontologie::PageStart start;
  start.offset = number_param(request, "offset", 0, 0, kMaxOffset);
  if (request.has_param("after")) {
    start.after = ontologie::TermEntry{number_param(request, "after_id", 0, 0, INT64_MAX),
                                       text_param(request, "after")};
  }
  std::size_t limit = limit_param(request);
  std::string prefix = text_param(request, "prefix");
  json body;
  site.connections().with([&](Database& db, const Layout& layout) {
    std::vector<ontologie::TermEntry> page = ontologie::term_page(db, layout, start, limit, prefix);
    body = {{"total", ontologie::term_count(db, layout, prefix)},
            {"offset", start.offset},
            {"limit", limit},
            {"terms", entry_list(page)}};
    if (page.size() == limit) {
      body["next"] = {{"after", page.back().text}, {"after_id", page.back().id}};
    }
  });
  json_reply(response, body);
}

void search(Site& site, const httplib::Request& request, httplib::Response& response) {
  std::string mode_word = text_param(request, "mode", "prefix");
  std::optional<ontologie::SearchMode> mode = ontologie::search_mode_named(mode_word);
  if (!mode) throw BadRequest("mode: one of prefix, substring, regex");
  std::string pattern = text_param(request, "q");
  std::size_t limit = limit_param(request);
  json body;
  site.connections().with([&](Database& db, const Layout& layout) {
    auto found = ontologie::search_terms(db, layout, *mode, pattern, limit);
    body = {{"q", pattern}, {"mode", mode_word}, {"limit", limit}, {"terms", entry_list(found)}};
  });
  json_reply(response, body);
}

void top(Site& site, const httplib::Request& request, httplib::Response& response) {
  std::size_t limit = limit_param(request);
  json body;
  site.connections().with([&](Database& db, const Layout& layout) {
    body = {{"terms", neighbour_list(ontologie::top_terms(db, layout, limit))}};
  });
  json_reply(response, body);
}

json term_json(const ontologie::TermView& view) {
  return {{"term", view.text},
          {"broader", neighbour_list(view.broader)},
          {"narrower", neighbour_list(view.narrower)},
          {"broader_count", view.broader_count},
          {"narrower_count", view.narrower_count}};
}

json closure_json(Site& site, const httplib::Request& request, const std::string& term,
                  ontologie::Direction direction) {
  std::size_t limit = number_param(request, "limit", kDefaultClosureLimit, 1, kMaxClosureLimit);
  Closure found;
  site.connections().with([&](Database& db, const Layout& layout) {
    found = closure(db, layout, term, direction, limit);
  });
  json list = json::array();
  for (const Reached& r : found.terms) list.push_back({{"term", r.text}, {"distance", r.distance}});
  const char* name = direction == ontologie::Direction::UP ? "ancestors" : "descendants";
  return {{"term", term}, {name, list}, {"truncated", found.truncated}};
}

json paths_json(Site& site, const httplib::Request& request, const std::string& term) {
  std::size_t limit = number_param(request, "limit", kDefaultPathLimit, 1, kMaxPathLimit);
  Paths found;
  site.connections().with(
      [&](Database& db, const Layout& layout) { found = paths_up(db, layout, term, limit); });
  json list = json::array();
  for (const PathUp& path : found.paths) {
    json item = {{"terms", path.terms}};
    item["loops_to"] = path.loops_to ? json(*path.loops_to) : json();
    list.push_back(item);
  }
  return {{"term", term}, {"paths", list}, {"truncated", found.truncated}};
}

json hierarchy_json(Site& site, const std::string& term) {
  Hierarchy found;
  site.connections().with(
      [&](Database& db, const Layout& layout) { found = hierarchy(db, layout, term); });
  json children = json::array();
  for (const auto& level : found.children) children.push_back(neighbour_list(level));
  json body = {{"term", term},
               {"path", found.path},
               {"roots", neighbour_list(found.roots)},
               {"children", children}};
  body["loops_to"] = found.loops_to ? json(*found.loops_to) : json();
  return body;
}

void term(Site& site, const httplib::Request& request, httplib::Response& response) {
  std::vector<std::string> segments = path_segments(request, "/api/v1/terms/");
  const std::string& text = segments.at(0);
  std::string part = segments.size() == 2 ? segments[1] : "";
  if (segments.size() > 2) throw BadRequest("no such endpoint");
  json body;
  if (segments.size() == 1) {
    site.connections().with([&](Database& db, const Layout& layout) {
      body = term_json(ontologie::term_view(db, layout, text));
    });
  } else if (part == "ancestors") {
    body = closure_json(site, request, text, ontologie::Direction::UP);
  } else if (part == "descendants") {
    body = closure_json(site, request, text, ontologie::Direction::DOWN);
  } else if (part == "paths") {
    body = paths_json(site, request, text);
  } else if (part == "export") {
    export_reply(site, request, response, text);
    return;
  } else if (part == "hierarchy") {
    body = hierarchy_json(site, text);
  } else {
    throw BadRequest("no such endpoint");
  }
  json_reply(response, body);
}

void common(Site& site, const httplib::Request& request, httplib::Response& response) {
  std::string first = text_param(request, "a");
  std::string second = text_param(request, "b");
  if (!request.has_param("a") || !request.has_param("b")) {
    throw BadRequest("a and b: the two terms");
  }
  json body;
  site.connections().with([&](Database& db, const Layout& layout) {
    body = {{"a", first},
            {"b", second},
            {"common", ontologie::lowest_common(db, layout, first, second)}};
  });
  json_reply(response, body);
}

void export_all(Site& site, const httplib::Request& request, httplib::Response& response) {
  export_reply(site, request, response, std::nullopt);
}

void check(Site& site, const httplib::Request&, httplib::Response& response) {
  std::vector<std::string> findings = site.findings();
  json_reply(response, {{"findings", findings}, {"count", findings.size()}});
}

void stats(Site& site, const httplib::Request&, httplib::Response& response) {
  ontologie::Figures f = site.figures();
  json_reply(response, {{"terms", f.terms},
                        {"relations", f.relations},
                        {"top_terms", f.top_terms},
                        {"leaves", f.leaves},
                        {"longest_path", f.longest_path},
                        {"cycles", f.cycles},
                        {"more_cycles", f.more_cycles}});
}

}  // namespace

void add_api_routes(httplib::Server& server, Site& site) {
  auto bind = [&site](void (*handler)(Site&, const httplib::Request&, httplib::Response&)) {
    return json_route(
        [&site, handler](const httplib::Request& request, httplib::Response& response) {
          handler(site, request, response);
        });
  };
  server.Get("/api/v1/terms", bind(list_terms));
  server.Get("/api/v1/search", bind(search));
  server.Get("/api/v1/top", bind(top));
  server.Get("/api/v1/common", bind(common));
  server.Get("/api/v1/check", bind(check));
  server.Get("/api/v1/export", bind(export_all));
  server.Get("/api/v1/stats", bind(stats));
  server.Get(R"(/api/v1/terms/.*)", bind(term));
}

}  // namespace web
