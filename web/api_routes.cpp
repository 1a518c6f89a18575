// The JSON API under /api/v1/: the terms, a term and its walks, searches,
// the figures of the whole, exports.
#include <nlohmann/json.hpp>
#include <optional>

#include "ontologie/browse.h"
#include "ontologie/edits.h"
#include "ontologie/exchange/json_text.h"
#include "ontologie/queries.h"
#include "web/closures.h"
#include "web/export_route.h"
#include "web/replies.h"
#include "web/request_params.h"
#include "web/routes.h"
#include "web/site.h"
#include "web/term_json.h"
#include "web/work_limits.h"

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
RouteHandler json_route(RouteHandler handler) {
  return [handler](const httplib::Request& request, httplib::Response& response,
                   const PathParams& params) {
    try {
      handler(request, response, params);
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
  // A search by substring or expression reads every term.
  std::optional<WorkLimit::Place> place;
  if (*mode != ontologie::SearchMode::PREFIX) place.emplace(scan_limit());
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

// A closure's and the paths' replies, which may hold thousands of terms,
// are written as text rather than built as json values first, which cost
// several times the walk that found them; their keys in the order a json
// value's would have, each string as every reply writes it.
void closure_reply(Site& site, const httplib::Request& request, httplib::Response& response,
                   const std::string& term, ontologie::Direction direction) {
  std::size_t limit = number_param(request, "limit", kDefaultClosureLimit, 1, kMaxClosureLimit);
  Closure found;
  site.connections().with([&](Database& db, const Layout& layout) {
    found = closure(db, layout, term, direction, limit);
  });
  std::string body =
      direction == ontologie::Direction::UP ? "{\"ancestors\":[" : "{\"descendants\":[";
  for (const Reached& r : found.terms) {
    if (body.back() != '[') body += ',';
    body += "{\"distance\":" + std::to_string(r.distance) + ",\"term\":";
    ontologie::exchange::append_json_string(body, r.text);
    body += '}';
  }
  body += "],\"term\":";
  ontologie::exchange::append_json_string(body, term);
  body += found.truncated ? ",\"truncated\":true}\n" : ",\"truncated\":false}\n";
  response.set_content(std::move(body), "application/json");
}

void paths_reply(Site& site, const httplib::Request& request, httplib::Response& response,
                 const std::string& term) {
  std::size_t limit = number_param(request, "limit", kDefaultPathLimit, 1, kMaxPathLimit);
  Paths found;
  site.connections().with(
      [&](Database& db, const Layout& layout) { found = paths_up(db, layout, term, limit); });
  std::string body = "{\"paths\":[";
  for (const PathUp& path : found.paths) {
    if (body.back() != '[') body += ',';
    body += "{\"loops_to\":";
    if (path.loops_to) {
      ontologie::exchange::append_json_string(body, *path.loops_to);
    } else {
      body += "null";
    }
    body += ",\"terms\":[";
    for (const std::string& text : path.terms) {
      if (body.back() != '[') body += ',';
      ontologie::exchange::append_json_string(body, text);
    }
    body += "]}";
  }
  body += "],\"term\":";
  ontologie::exchange::append_json_string(body, term);
  body += found.truncated ? ",\"truncated\":true}\n" : ",\"truncated\":false}\n";
  response.set_content(std::move(body), "application/json");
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

void get_term(Site& site, const httplib::Request&, httplib::Response& response,
              const PathParams& params) {
  ontologie::TermView view;
  site.connections().with([&](Database& db, const Layout& layout) {
    view = ontologie::term_view(db, layout, params.at("term"));
  });
  term_json_reply(response, view);
}

void get_ancestors(Site& site, const httplib::Request& request, httplib::Response& response,
                   const PathParams& params) {
  closure_reply(site, request, response, params.at("term"), ontologie::Direction::UP);
}

void get_descendants(Site& site, const httplib::Request& request, httplib::Response& response,
                     const PathParams& params) {
  closure_reply(site, request, response, params.at("term"), ontologie::Direction::DOWN);
}

void get_paths(Site& site, const httplib::Request& request, httplib::Response& response,
               const PathParams& params) {
  paths_reply(site, request, response, params.at("term"));
}

void get_hierarchy(Site& site, const httplib::Request&, httplib::Response& response,
                   const PathParams& params) {
  json_reply(response, hierarchy_json(site, params.at("term")));
}

void get_term_export(Site& site, const httplib::Request& request, httplib::Response& response,
                     const PathParams& params) {
  export_reply(site, request, response, params.at("term"));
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

json term_json(const ontologie::TermView& view) {
  return {{"term", view.text},
          {"broader", neighbour_list(view.broader)},
          {"narrower", neighbour_list(view.narrower)},
          {"broader_count", view.broader_count},
          {"narrower_count", view.narrower_count}};
}

void term_json_reply(httplib::Response& response, const ontologie::TermView& view) {
  json_reply(response, term_json(view));
  response.set_header("ETag", "\"" + ontologie::term_version(view) + "\"");
}

void add_api_routes(Routes& routes, Site& site) {
  using Plain = void (*)(Site&, const httplib::Request&, httplib::Response&);
  using WithParams =
      void (*)(Site&, const httplib::Request&, httplib::Response&, const PathParams&);
  auto plain = [&site](Plain handler) {
    return json_route([&site, handler](const httplib::Request& request, httplib::Response& response,
                                       const PathParams&) { handler(site, request, response); });
  };
  auto with_params = [&site](WithParams handler) {
    return json_route(
        [&site, handler](const httplib::Request& request, httplib::Response& response,
                         const PathParams& params) { handler(site, request, response, params); });
  };
  routes.get("/api/v1/terms", plain(list_terms));
  routes.get("/api/v1/search", plain(search));
  routes.get("/api/v1/top", plain(top));
  routes.get("/api/v1/common", plain(common));
  routes.get("/api/v1/check", plain(check));
  routes.get("/api/v1/export", plain(export_all));
  routes.get("/api/v1/stats", plain(stats));
  routes.get("/api/v1/terms/{term}", with_params(get_term));
  routes.get("/api/v1/terms/{term}/ancestors", with_params(get_ancestors));
  routes.get("/api/v1/terms/{term}/descendants", with_params(get_descendants));
  routes.get("/api/v1/terms/{term}/paths", with_params(get_paths));
  routes.get("/api/v1/terms/{term}/hierarchy", with_params(get_hierarchy));
  routes.get("/api/v1/terms/{term}/export", with_params(get_term_export));
}

}  // namespace web
