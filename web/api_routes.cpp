// The JSON API under /api/v1/: the terms, a term and its walks, searches,
// the figures of the whole, exports. Lists that may be long come in pages
// by key: "truncated" when more follow, "next" with the keys to ask for them.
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

// The page size for terms and searches when a request names no limit.
const long long kDefaultLimit = 100;
const long long kMaxOffset = 100000000;
// Closures and paths may be far longer than a page of terms.
const long long kDefaultClosureLimit = 1000;
// Closures and paths have their own upper bounds, since they do not use kMaxBrowseRows.
const long long kMaxClosureLimit = 100000;
const long long kDefaultPathLimit = 100;
const long long kMaxPathLimit = 10000;

// Only the texts go out; the id needed to continue a list is sent once, in "next".
json entry_list(const std::vector<ontologie::TermEntry>& entries) {
  json list = json::array();
  for (const auto& entry : entries) list.push_back(entry.text);
  return list;
}

// Shared by neighbours, top terms and the levels of a hierarchy, so a key added here shows up in
// all of those replies.
json neighbour_list(const std::vector<ontologie::Neighbour>& neighbours) {
  json list = json::array();
  for (const auto& n : neighbours) list.push_back({{"term", n.text}, {"narrower", n.narrower}});
  return list;
}

// The lower bound of 1 matters: list_terms() takes the last row of a page whose size equals the
// limit, and with a limit of 0 an empty page would pass that test.
std::size_t limit_param(const httplib::Request& request) {
  return number_param(request, "limit", kDefaultLimit, 1, ontologie::kMaxBrowseRows);
}

void list_terms(Site& site, const httplib::Request& request, httplib::Response& response) {
  ontologie::PageStart start;
  // A request may start by offset or after a key; both are handed on together in start.
  start.offset = number_param(request, "offset", 0, 0, kMaxOffset);
  start.after = after_param(request);
  std::size_t limit = limit_param(request);
  std::string prefix = text_param(request, "prefix");
  json body;
  // The body is filled inside with() through the captured reference and sent after it returns, so
  // the database is not held while the reply is written. The other handlers follow the same
  // pattern.
  site.connections().with([&](Database& db, const Layout& layout) {
    std::vector<ontologie::TermEntry> page = ontologie::term_page(db, layout, start, limit, prefix);
    body = {{"total", ontologie::term_count(db, layout, prefix)},
            {"offset", start.offset},
            {"limit", limit},
            {"terms", entry_list(page)}};
    // A full page is taken to mean that more may follow. With a limit of 100 and exactly 100 terms
    // "next" is still given, and the page it leads to is empty. A shorter page is the last.
    if (page.size() == limit) {
      body["next"] = {{"after", page.back().text}, {"after_id", page.back().id}};
    }
  });
  json_reply(response, body);
}

// {"count": N, "count_exact": false} says "more than N".
void add_count(json& body, const char* name, const ontologie::Count& count) {
  body[name] = count.value;
  body[std::string(name) + "_exact"] = count.exact;
}

void search(Site& site, const httplib::Request& request, httplib::Response& response) {
  // The query is read before a place is taken, so a request with bad parameters does not use one
  // up.
  ontologie::SearchQuery query = search_query(request, limit_param(request));
  // A search by substring or expression reads every term.
  std::optional<WorkLimit::Place> place;
  // The place is kept until the function returns and so covers the whole search. It is taken ahead
  // of the connection, so a search that gets no place has not taken a connection either. Searches
  // by prefix skip it.
  if (query.mode != ontologie::SearchMode::PREFIX) place.emplace(scan_limit());
  json body;
  site.connections().with([&](Database& db, const Layout& layout) {
    ontologie::SearchPage found = ontologie::search_page(db, layout, query);
    // "mode" and "case" echo the request's own words, with "prefix" and "ignore" for absent ones;
    // these defaults should agree with those search_query() applies.
    body = {{"q", query.pattern},
            {"mode", text_param(request, "mode", "prefix")},
            {"case", text_param(request, "case", "ignore")},
            {"limit", query.limit},
            {"terms", entry_list(found.terms)},
            {"truncated", found.more}};
    add_count(body, "count", found.count);
    // Relies on a page with more to follow having at least one term, as back() on an empty list is
    // undefined.
    if (found.more) {
      body["next"] = {{"after", found.terms.back().text}, {"after_id", found.terms.back().id}};
    }
  });
  json_reply(response, body);
}

// Gives no "next" key: a caller who wants more top terms has to ask with a larger limit.
void top(Site& site, const httplib::Request& request, httplib::Response& response) {
  std::size_t limit = limit_param(request);
  json body;
  site.connections().with([&](Database& db, const Layout& layout) {
    body = {{"terms", neighbour_list(ontologie::top_terms(db, layout, limit))}};
  });
  json_reply(response, body);
}

// A page of one side of a term's neighbours, by key.
json neighbours_json(Site& site, const httplib::Request& request, const std::string& term,
                     bool up) {
  // term_view() reads both sides of the term, but the start key is set only for the side asked
  // for, and the other side's rows are ignored.
  ontologie::NeighbourPages pages;
  (up ? pages.broader_after : pages.narrower_after) = after_param(request);
  // Unlike the lists of terms, the default here is the largest page allowed.
  pages.limit =
      number_param(request, "limit", ontologie::kMaxBrowseRows, 1, ontologie::kMaxBrowseRows);
  ontologie::TermView view;
  site.connections().with([&](Database& db, const Layout& layout) {
    view = ontologie::term_view(db, layout, term, pages);
  });
  const char* name = up ? "broader" : "narrower";
  // References into view, which is why view is declared outside the lambda and must live until the
  // body is built.
  const std::vector<ontologie::Neighbour>& side = up ? view.broader : view.narrower;
  bool more = up ? view.broader_more : view.narrower_more;
  json body = {{"term", term},
               {name, neighbour_list(side)},
               {"count", up ? view.broader_count : view.narrower_count},
               {"truncated", more}};
  // The last row's text and id become the start of the next page, which the caller sends back as
  // after and after_id.
  if (more) body["next"] = {{"after", side.back().text}, {"after_id", side.back().id}};
  return body;
}

// A closure's and the paths' replies, which may hold thousands of terms,
// are written as text rather than built as json values first, which cost
// several times the walk that found them; their keys in the order a json
// value's would have, each string as every reply writes it.
void closure_reply(Site& site, const httplib::Request& request, httplib::Response& response,
                   const std::string& term, ontologie::Direction direction) {
  std::size_t limit = number_param(request, "limit", kDefaultClosureLimit, 1, kMaxClosureLimit);
  std::optional<Reached> after;
  // A closure is continued from a pair, distance and text, the same two that "next" gives below.
  // after_distance is read only when after is present, and its upper bound keeps the cast to int
  // from losing anything.
  if (request.has_param("after")) {
    after = Reached{static_cast<int>(number_param(request, "after_distance", 1, 1, INT32_MAX)),
                    text_param(request, "after")};
  }
  Closure found;
  site.connections().with([&](Database& db, const Layout& layout) {
    found = closure(db, layout, term, direction, limit, after);
  });
  // Keys must stay in alphabetical order to match a json value's: ancestors or descendants, count,
  // count_exact, next, term, truncated. A new key belongs at its sorted place, not at the end.
  std::string body =
      direction == ontologie::Direction::UP ? "{\"ancestors\":[" : "{\"descendants\":[";
  for (const Reached& r : found.terms) {
    // The text ends in "[" only before the first element, since each element ends in "}". So the
    // comma goes between elements, with none before the first.
    if (body.back() != '[') body += ',';
    // One element looks like {"distance":2,"term":"animal"}. Only the term needs escaping.
    body += "{\"distance\":" + std::to_string(r.distance) + ",\"term\":";
    ontologie::exchange::append_json_string(body, r.text);
    body += '}';
  }
  // {"count": N, "count_exact": false} says "more than N".
  body += "],\"count\":" + std::to_string(found.count.value) +
          (found.count.exact ? ",\"count_exact\":true" : ",\"count_exact\":false");
  // Like "next" elsewhere, this needs a truncated closure to hold at least one term.
  if (found.truncated) {
    body += ",\"next\":{\"after\":";
    ontologie::exchange::append_json_string(body, found.terms.back().text);
    body += ",\"after_distance\":" + std::to_string(found.terms.back().distance) + "}";
  }
  body += ",\"term\":";
  ontologie::exchange::append_json_string(body, term);
  body += found.truncated ? ",\"truncated\":true}\n" : ",\"truncated\":false}\n";
  response.set_content(std::move(body), "application/json");
}

void paths_reply(Site& site, const httplib::Request& request, httplib::Response& response,
                 const std::string& term) {
  // This limit counts paths, not terms, so a reply can hold many more terms than the limit.
  std::size_t limit = number_param(request, "limit", kDefaultPathLimit, 1, kMaxPathLimit);
  Paths found;
  site.connections().with(
      [&](Database& db, const Layout& layout) { found = paths_up(db, layout, term, limit); });
  std::string body = "{\"paths\":[";
  for (const PathUp& path : found.paths) {
    // Each finished path ends in "}", so this test finds only the first one without a comma.
    if (body.back() != '[') body += ',';
    body += "{\"loops_to\":";
    // The key is written for every path, with null when the path does not loop, so that callers
    // need not test for its presence.
    if (path.loops_to) {
      ontologie::exchange::append_json_string(body, *path.loops_to);
    } else {
      body += "null";
    }
    body += ",\"terms\":[";
    for (const std::string& text : path.terms) {
      // The same test works for the inner list: it has just been opened with "[", and a written
      // string ends in its closing quote, so even a term that itself ends in "[" is followed by a
      // comma.
      if (body.back() != '[') body += ',';
      ontologie::exchange::append_json_string(body, text);
    }
    body += "]}";
  }
  body += "],\"term\":";
  ontologie::exchange::append_json_string(body, term);
  // There is no "next" here; a caller who sees "truncated" can only ask again with a higher limit,
  // up to kMaxPathLimit.
  body += found.truncated ? ",\"truncated\":true}\n" : ",\"truncated\":false}\n";
  response.set_content(std::move(body), "application/json");
}

json hierarchy_json(Site& site, const std::string& term) {
  Hierarchy found;
  site.connections().with(
      [&](Database& db, const Layout& layout) { found = hierarchy(db, layout, term); });
  // A list of lists, one inner list for each level, in the order hierarchy() gave them.
  json children = json::array();
  for (const auto& level : found.children) children.push_back(neighbour_list(level));
  json body = {{"term", term},
               {"path", found.path},
               {"roots", neighbour_list(found.roots)},
               {"children", children}};
  // A default json value is null, so the key is present whether or not there is a loop.
  body["loops_to"] = found.loops_to ? json(*found.loops_to) : json();
  return body;
}

void get_term(Site& site, const httplib::Request&, httplib::Response& response,
              const PathParams& params) {
  ontologie::TermView view;
  site.connections().with([&](Database& db, const Layout& layout) {
    view = ontologie::term_view(db, layout, params.at("term"));
  });
  // Uses the shared reply so that the version tag is sent along with the term.
  term_json_reply(response, view);
}

void get_broader(Site& site, const httplib::Request& request, httplib::Response& response,
                 const PathParams& params) {
  // The last argument picks the side: true for broader, false for narrower.
  json_reply(response, neighbours_json(site, request, params.at("term"), true));
}

void get_narrower(Site& site, const httplib::Request& request, httplib::Response& response,
                  const PathParams& params) {
  json_reply(response, neighbours_json(site, request, params.at("term"), false));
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
  // A term limits the export to that term; export_all() passes nullopt through the same function
  // instead.
  export_reply(site, request, response, params.at("term"));
}

void common(Site& site, const httplib::Request& request, httplib::Response& response) {
  std::string first = text_param(request, "a");
  std::string second = text_param(request, "b");
  // Tests for presence rather than for an empty text, so "a=" counts as given and goes on to
  // lowest_common() as an empty term.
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
  // The count is that of the list itself, so the two cannot disagree.
  json_reply(response, {{"findings", findings}, {"count", findings.size()}});
}

void stats(Site& site, const httplib::Request&, httplib::Response& response) {
  // Fetched once into a local, so all the numbers in a reply come from the same set of figures.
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

// Both sides come from one view and may each be cut short, hence a count and a truncated flag for
// each. The count comes from the view, not from the length of the list, which may be shorter.
json term_json(const ontologie::TermView& view) {
  json body = {{"term", view.text},
               {"broader", neighbour_list(view.broader)},
               {"narrower", neighbour_list(view.narrower)},
               {"broader_count", view.broader_count},
               {"narrower_count", view.narrower_count},
               {"broader_truncated", view.broader_more},
               {"narrower_truncated", view.narrower_more}};
  // Where the rest of each side is: the keys for /api/v1/terms/T/broader
  // (narrower) to start after.
  if (view.broader_more) {
    // Present only for a side that was cut short; its two values are the after and after_id that
    // neighbours_json() reads for that side.
    body["broader_next"] = {{"after", view.broader.back().text},
                            {"after_id", view.broader.back().id}};
  }
  if (view.narrower_more) {
    body["narrower_next"] = {{"after", view.narrower.back().text},
                             {"after_id", view.narrower.back().id}};
  }
  return body;
}

void term_json_reply(httplib::Response& response, const ontologie::TermView& view) {
  json_reply(response, term_json(view));
  // HTTP wants an entity tag in double quotes. The version is computed from the same view as the
  // body, so the tag describes exactly what was sent.
  response.set_header("ETag", "\"" + ontologie::term_version(view) + "\"");
}

void add_api_routes(Routes& routes, Site& site) {
  using Plain = void (*)(Site&, const httplib::Request&, httplib::Response&);
  using WithParams =
      void (*)(Site&, const httplib::Request&, httplib::Response&, const PathParams&);
  // Adapts handlers that need no path parameters. The handler is copied into the route but site is
  // held by reference, so the Site must outlive the routes.
  auto plain = [&site](Plain handler) {
    return json_route([&site, handler](const httplib::Request& request, httplib::Response& response,
                                       const PathParams&) { handler(site, request, response); });
  };
  // The same for handlers that read the term from the path; both kinds go through json_route().
  auto with_params = [&site](WithParams handler) {
    return json_route(
        [&site, handler](const httplib::Request& request, httplib::Response& response,
                         const PathParams& params) { handler(site, request, response, params); });
  };
  // These routes take their arguments from the query string alone.
  routes.get("/api/v1/terms", plain(list_terms));
  routes.get("/api/v1/search", plain(search));
  routes.get("/api/v1/top", plain(top));
  routes.get("/api/v1/common", plain(common));
  routes.get("/api/v1/check", plain(check));
  routes.get("/api/v1/export", plain(export_all));
  routes.get("/api/v1/stats", plain(stats));
  // The name in braces must stay "term", because the handlers look the parameter up under that
  // key.
  routes.get("/api/v1/terms/{term}", with_params(get_term));
  routes.get("/api/v1/terms/{term}/broader", with_params(get_broader));
  routes.get("/api/v1/terms/{term}/narrower", with_params(get_narrower));
  routes.get("/api/v1/terms/{term}/ancestors", with_params(get_ancestors));
  routes.get("/api/v1/terms/{term}/descendants", with_params(get_descendants));
  routes.get("/api/v1/terms/{term}/paths", with_params(get_paths));
  routes.get("/api/v1/terms/{term}/hierarchy", with_params(get_hierarchy));
  routes.get("/api/v1/terms/{term}/export", with_params(get_term_export));
}

}  // namespace web
