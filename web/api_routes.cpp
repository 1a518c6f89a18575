// The JSON API: /api/v1/terms, /api/v1/terms/{term}[/...], /api/v1/search,
// /api/v1/top.
#include <nlohmann/json.hpp>

#include "ontologie/browse.h"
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
    body = {{"terms", entry_list(ontologie::top_terms(db, layout, limit))}};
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

void term(Site& site, const httplib::Request& request, httplib::Response& response) {
  std::vector<std::string> segments = path_segments(request, "/api/v1/terms/");
  if (segments.size() != 1) throw BadRequest("no such endpoint");
  json body;
  site.connections().with([&](Database& db, const Layout& layout) {
    body = term_json(ontologie::term_view(db, layout, segments[0]));
  });
  json_reply(response, body);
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
  server.Get(R"(/api/v1/terms/.*)", bind(term));
}

}  // namespace web
