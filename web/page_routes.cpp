// The pages: home, a term, the alphabetical index, search, and the assets.
// Each works as plain links and forms; the script only adds to them.
#include <nlohmann/json.hpp>
#include <optional>

#include "ontologie/browse.h"
#include "ontologie/describe.h"
#include "ontologie/queries.h"
#include "web/change_routes.h"
#include "web/change_values.h"
#include "web/closures.h"
#include "web/edit_routes.h"
#include "web/embedded_files.h"
#include "web/linked_data.h"
#include "web/page_values.h"
#include "web/picture.h"
#include "web/replies.h"
#include "web/request_params.h"
#include "web/site.h"
#include "web/templates.h"
#include "web/tree_view.h"
#include "web/work_limits.h"

namespace web {

namespace {

using nlohmann::json;
using ontologie::Database;
using ontologie::Layout;

const std::size_t kIndexPageRows = 100;
const std::size_t kSearchPageRows = 100;
const std::size_t kNeighbourPageRows = 100;
const std::size_t kClosurePageRows = 100;
const std::size_t kNarrowSideRows = 20;
// Breadcrumbs: so many paths are shown at once, the rest folded away, and
// no more than the most are looked for.
const std::size_t kPathsShown = 3;
const std::size_t kMostPaths = 50;
// The latest entries of the record of changes on the home page, and a
// term's on its own page.
const std::size_t kRecentChanges = 5;

// Stored terms that a visitor who asked for a missing one may have meant:
// the same but for letter case, or a few edits away.
json suggestions(Site& site, const std::string& missing) {
  std::vector<std::string> found;
  site.connections().with([&](Database& db, const Layout& layout) {
    found = ontologie::nearest_terms(db, layout, missing);
  });
  return term_links(found);
}

// A failed page as a page of its own: the message, and for a term that is
// not stored, the stored terms nearest to it.
void failure_page(Site& site, httplib::Response& response, const FailureReply& failure) {
  json values = {{"message", visible(failure.message)}};
  std::string title = "Bad request";
  values["heading"] = "The request cannot be answered";
  if (failure.status == 404) {
    title = "Not found";
    values["heading"] = failure.term ? "No such term" : "No such page";
    values["missing_term"] = failure.term.has_value();
  }
  // A term that the record of changes saw go is no bare "not found".
  if (failure.status == 404 && failure.term) {
    try {
      if (removed_term_page(site, response, *failure.term)) return;
    } catch (...) {
    }
  }
  if (failure.status == 404 && failure.term) {
    // The page says what is missing even when no suggestion can be found.
    try {
      values["suggestions"] = suggestions(site, *failure.term);
      values["has_suggestions"] = !values["suggestions"].empty();
    } catch (...) {
    }
  }
  if (failure.status == 503) {
    title = "Unavailable";
    values["heading"] = "The database cannot be reached";
    values["unavailable"] = true;
    values["retry_word"] = plural(kRetryAfterSeconds, "second", "seconds");
    response.set_header("Retry-After", std::to_string(kRetryAfterSeconds));
  }
  response.status = failure.status;
  response.set_content(render_page("error", title, values), "text/html; charset=utf-8");
}

void html(httplib::Response& response, const std::string& page) {
  response.set_content(page, "text/html; charset=utf-8");
}

void home(Site& site, const httplib::Request& request, httplib::Response& response) {
  Overview overview = site.overview();
  ontologie::Figures figures = site.figures();
  std::size_t findings = site.findings().size();
  json values = {{"terms", grouped(overview.terms)},
                 {"relations", grouped(static_cast<long long>(figures.relations))},
                 {"top_terms", grouped(figures.top_terms)},
                 {"findings", grouped(static_cast<long long>(findings))},
                 {"top", neighbour_links(overview.top)}};
  bool more = figures.top_terms > static_cast<long long>(overview.top.size());
  values["more_top"] = more;
  if (more) {
    values["top_note"] = "The first " + grouped(static_cast<long long>(overview.top.size())) +
                         " of " + plural(figures.top_terms, "top term", "top terms") +
                         ", in alphabetical order.";
  }
  site.connections().with([&](Database& db, const Layout& layout) {
    std::string changes = recent_changes_html(db, layout, nullptr, kRecentChanges);
    if (!changes.empty()) values["changes"] = changes;
  });
  values["alternates"] = alternates("/term");
  if (site.editing()) {
    add_home_edit_values(values);
    add_edit_notice(values, request);
  }
  html(response, render_page("home", "Ontology", values));
}

// The breadcrumbs of a term: each path from a top term down to it, the
// first few open and the rest folded.
json breadcrumbs(const Paths& found) {
  json shown = json::array();
  json folded = json::array();
  for (const PathUp& path : found.paths) {
    json crumbs = json::array();
    for (auto it = path.terms.rbegin(); it != path.terms.rend(); ++it) {
      crumbs.push_back(term_link(*it));
    }
    crumbs.back()["current"] = true;
    json item = {{"crumbs", crumbs}};
    if (path.loops_to) item["loops_to"] = term_link(*path.loops_to);
    (shown.size() < kPathsShown ? shown : folded).push_back(item);
  }
  // A top term's one path is the term alone, which its heading already says.
  bool alone = found.paths.size() == 1 && found.paths[0].terms.size() == 1 &&
               !found.paths[0].loops_to && !found.truncated;
  if (alone) return false;
  json values = {{"paths", shown}, {"folded", folded}, {"has_folded", !folded.empty()}};
  values["folded_word"] = plural(static_cast<long long>(folded.size()), "more path", "more paths");
  values["truncated"] = found.truncated;
  return values;
}

// The drawn neighbourhood, or why there is none; up and down as draw's.
json picture_values(Site& site, Database& db, const Layout& layout, const ontologie::TermView& view,
                    const httplib::Request& request) {
  long long up = number_param(request, "up", 1, 0, 3);
  long long down = number_param(request, "down", 1, 0, 3);
  json values = {{"up", std::to_string(up)}, {"down", std::to_string(down)}};
  values["steps_up"] = plural(up, "step", "steps");
  values["steps_down"] = plural(down, "step", "steps");
  DrawnNeighbourhood drawn =
      neighbourhood_svg(db, layout, site.renderers(), view.text, static_cast<unsigned>(up),
                        static_cast<unsigned>(down));
  if (drawn.too_many) {
    std::string count = plural(static_cast<long long>(drawn.terms), "term", "terms");
    values["too_many"] = (drawn.counted_all ? "" : "more than ") + count;
  }
  values["svg"] = drawn.svg;
  values["drawn"] = !drawn.svg.empty();
  return values;
}

// Where a page of a term's broader (narrower) terms starts: after the
// term that the parameters SIDE_after and SIDE_after_id name.
std::optional<ontologie::TermEntry> side_start(const httplib::Request& request,
                                               const std::string& side) {
  std::string after = side + "_after";
  if (!request.has_param(after.c_str())) return std::nullopt;
  return ontologie::TermEntry{number_param(request, (after + "_id").c_str(), 0, 0, INT64_MAX),
                              text_param(request, after.c_str())};
}

// One side of a term's neighbours as its section shows it: the heading
// with the count, which of them this page lists, and links on to the rest.
json side_values(const httplib::Request& request, const std::string& text,
                 const ontologie::TermView& view, bool up, const json& links) {
  const std::string side = up ? "broader" : "narrower";
  const std::vector<ontologie::Neighbour>& terms = up ? view.broader : view.narrower;
  long long count = up ? view.broader_count : view.narrower_count;
  bool more = up ? view.broader_more : view.narrower_more;
  std::optional<ontologie::TermEntry> after = side_start(request, side);
  long long first = number_param(request, (side + "_n").c_str(), 1, 1, INT32_MAX);
  // A long list takes the width of both sides, in columns.
  json values = {{"id", side},
                 {"wide", terms.size() > kNarrowSideRows},
                 {"heading", up ? "Broader terms" : "Narrower terms"},
                 {"noun", up ? "broader terms" : "narrower terms"},
                 {"total", grouped(count)},
                 {"terms", links}};
  if (count == 0) values["none"] = up ? "None: a top term." : "None.";
  if (!after && !more) return values;
  long long last = first + static_cast<long long>(terms.size()) - 1;
  if (!terms.empty()) {
    values["shown"] = grouped(first) + " to " + grouped(last) + " of " + grouped(count) + ":";
  }
  const std::string anchor = "#" + side + "-heading";
  json pager;
  if (after) pager["first"] = term_href(text) + anchor;
  if (more) {
    pager["next"] = term_href(text) + "?" + side + "_after=" + percent_encode(terms.back().text) +
                    "&" + side + "_after_id=" + std::to_string(terms.back().id) + "&" + side +
                    "_n=" + std::to_string(last + 1) + anchor;
  }
  values["pager"] = pager;
  return values;
}

void term(Site& site, const httplib::Request& request, httplib::Response& response,
          const PathParams& params) {
  const std::string& text = params.at("term");
  auto describe = [&text](Database& db, const Layout& layout, ontologie::exchange::RdfSyntax syntax,
                          const std::string& base_uri, std::ostream& out) {
    ontologie::describe_term(db, layout, text, syntax, base_uri, out);
  };
  if (!page_wanted(site, request, response, describe)) return;
  ontologie::NeighbourPages pages;
  pages.limit = kNeighbourPageRows;
  pages.broader_after = side_start(request, "broader");
  pages.narrower_after = side_start(request, "narrower");
  json values;
  site.connections().with([&](Database& db, const Layout& layout) {
    ontologie::TermView view = ontologie::term_view(db, layout, text, pages);
    values = term_link(view.text);
    values["breadcrumbs"] = breadcrumbs(paths_up(db, layout, text, kMostPaths));
    values["exports"] = export_links(&text);
    values["picture"] = picture_values(site, db, layout, view, request);
    values["tree_href"] = "/tree?at=" + percent_encode(text);
    values["term_query"] = percent_encode(text);
    values["ancestors_href"] = term_href(text) + "/ancestors";
    values["descendants_href"] = term_href(text) + "/descendants";
    // The editor's forms go beside each neighbour before the lists are
    // laid out in their sections.
    values["broader"] = neighbour_links(view.broader);
    values["narrower"] = neighbour_links(view.narrower);
    if (site.editing()) add_edit_values(values, view, db);
    std::string changes = recent_changes_html(db, layout, &view.text, kRecentChanges);
    if (!changes.empty()) values["changes"] = changes;
    values["sides"] = {side_values(request, text, view, true, values["broader"]),
                       side_values(request, text, view, false, values["narrower"])};
    values.erase("broader");
    values.erase("narrower");
  });
  if (site.editing()) add_edit_notice(values, request);
  values["alternates"] = alternates(term_href(text));
  html(response, render_page("term", visible(text), values));
}

// Every term above (ancestors) or below (descendants) a term, a page at a
// time, nearest first.
void closure_page(Site& site, const httplib::Request& request, httplib::Response& response,
                  const std::string& text, ontologie::Direction direction) {
  bool up = direction == ontologie::Direction::UP;
  std::optional<Reached> after;
  if (request.has_param("after")) {
    after = Reached{static_cast<int>(number_param(request, "after_distance", 1, 1, INT32_MAX)),
                    text_param(request, "after")};
  }
  long long first = number_param(request, "n", 1, 1, INT32_MAX);
  Closure found;
  site.connections().with([&](Database& db, const Layout& layout) {
    // A term that is not stored is a 404, not an empty list.
    ontologie::term_view(db, layout, text, ontologie::NeighbourPages{{}, {}, 1});
    found = closure(db, layout, text, direction, kClosurePageRows, after);
  });
  json reached = json::array();
  for (const Reached& r : found.terms) {
    json link = term_link(r.text);
    link["steps"] =
        plural(r.distance, up ? "step up" : "step down", up ? "steps up" : "steps down");
    reached.push_back(link);
  }
  const std::string base = term_href(text) + (up ? "/ancestors" : "/descendants");
  json values = {{"heading", up ? "Ancestors of" : "Descendants of"},
                 {"term", term_link(text)},
                 {"total", count_words(found.count, up ? "ancestor" : "descendant",
                                       up ? "ancestors" : "descendants")},
                 {"reached", reached}};
  if (after || found.truncated) {
    long long last = first + static_cast<long long>(found.terms.size()) - 1;
    if (!found.terms.empty()) values["shown"] = grouped(first) + " to " + grouped(last) + ":";
    json pager;
    if (after) pager["first"] = base;
    if (found.truncated) {
      pager["next"] = base + "?after=" + percent_encode(found.terms.back().text) +
                      "&after_distance=" + std::to_string(found.terms.back().distance) +
                      "&n=" + std::to_string(last + 1);
    }
    values["pager"] = pager;
  }
  std::string title = std::string(up ? "Ancestors of " : "Descendants of ") + visible(text);
  html(response, render_page("closure", title, values));
}

void ancestors(Site& site, const httplib::Request& request, httplib::Response& response,
               const PathParams& params) {
  closure_page(site, request, response, params.at("term"), ontologie::Direction::UP);
}

void descendants(Site& site, const httplib::Request& request, httplib::Response& response,
                 const PathParams& params) {
  closure_page(site, request, response, params.at("term"), ontologie::Direction::DOWN);
}

// The scheme's address, the base URI without its final "/": the home page
// for a browser, the scheme's type and top concepts for an RDF client.
void scheme(Site& site, const httplib::Request& request, httplib::Response& response) {
  if (page_wanted(site, request, response, ontologie::describe_scheme)) {
    home(site, request, response);
    response.set_header("Content-Location", "/");
  }
}

void label(Site& site, const httplib::Request&, httplib::Response& response,
           const PathParams& params) {
  label_reply(site, params.at("name"), response);
}

void index(Site& site, const httplib::Request& request, httplib::Response& response) {
  ontologie::IndexStart start;
  std::string initial = text_param(request, "initial");
  start.after = after_param(request);
  if (!start.after && initial == "other") {
    start.other_initials = true;
  } else if (!start.after && !initial.empty()) {
    start.from = initial;
  } else if (!start.after && request.has_param("from")) {
    start.from = text_param(request, "from");
  }
  // Paging on among the other initials keeps to them.
  if (start.after && request.has_param("other")) start.other_initials = true;
  // A link to the first page from the first page itself leads nowhere.
  json values = {{"not_first", start.after || start.from || start.other_initials}};
  if (start.other_initials)
    values["heading"] = "Terms that begin with neither a letter nor a digit";
  std::vector<std::string> initials = site.initials();
  site.connections().with([&](Database& db, const Layout& layout) {
    // One more than a page, to tell whether another follows.
    auto page = ontologie::index_page(db, layout, start, kIndexPageRows + 1);
    bool more = page.size() > kIndexPageRows;
    if (more) page.pop_back();
    values["terms"] = term_links(page);
    if (more) {
      values["next"] = "/index?after=" + percent_encode(page.back().text) +
                       "&after_id=" + std::to_string(page.back().id) +
                       (start.other_initials ? "&other=1" : "");
    }
  });
  values["total"] = plural(site.overview().terms, "term", "terms");
  values["letters"] = index_letters(initials, initial);
  html(response, render_page("index", "Index", values));
}

// The address of a search page: the search asked, from after a match,
// the n-th match first.
std::string search_href(const ontologie::SearchQuery& query,
                        const std::optional<ontologie::TermEntry>& after, std::size_t n) {
  const char* modes[] = {"prefix", "substring", "regex"};
  std::string href =
      "/search?q=" + percent_encode(query.pattern) + "&mode=" + modes[static_cast<int>(query.mode)];
  if (query.letter_case == ontologie::LetterCase::EXACT) href += "&case=exact";
  if (after) {
    href += "&after=" + percent_encode(after->text) + "&after_id=" + std::to_string(after->id) +
            "&n=" + std::to_string(n);
  }
  return href;
}

// "5,121 terms begin with “Ka”", "No term contains “xq”".
std::string found_sentence(const ontologie::SearchQuery& query, const ontologie::Count& count) {
  const char* verbs[][2] = {
      {"begins with", "begin with"}, {"contains", "contain"}, {"matches", "match"}};
  const auto& verb = verbs[static_cast<int>(query.mode)];
  std::string what = " “" + visible(query.pattern) + "”";
  if (query.letter_case == ontologie::LetterCase::EXACT) what += ", letter case as typed";
  if (count.exact && count.value == 0) return std::string("No term ") + verb[0] + what;
  bool one = count.exact && count.value == 1;
  return count_words(count, "term", "terms") + " " + (one ? verb[0] : verb[1]) + what;
}

void search(Site& site, const httplib::Request& request, httplib::Response& response) {
  ontologie::SearchQuery query = search_query(request, kSearchPageRows);
  std::size_t first = number_param(request, "n", 1, 1, INT32_MAX);
  json values = {{"q", query.pattern},
                 {"modes", search_modes(text_param(request, "mode", "prefix"))},
                 {"exact_case", query.letter_case == ontologie::LetterCase::EXACT}};
  // A search by substring or expression reads every term; beyond the
  // searches at once, the form comes back with the reason.
  std::optional<WorkLimit::Place> place;
  try {
    if (!query.pattern.empty() && query.mode != ontologie::SearchMode::PREFIX) {
      place.emplace(scan_limit());
    }
  } catch (const Busy& busy) {
    values["busy"] = busy.what();
    response.status = 503;
    response.set_header("Retry-After", std::to_string(kRetryAfterSeconds));
    html(response, render_page("search", "Search", values));
    return;
  }
  if (!query.pattern.empty()) {
    site.connections().with([&](Database& db, const Layout& layout) {
      ontologie::SearchPage found = ontologie::search_page(db, layout, query);
      values["results"] = term_links(found.terms);
      values["searched"] = true;
      values["found"] = found_sentence(query, found.count);
      std::size_t last = first + found.terms.size() - 1;
      bool paged = query.after || found.more;
      if (paged && !found.terms.empty()) {
        values["shown"] = "Terms " + grouped(first) + " to " + grouped(last) + ":";
      }
      json pager;
      if (query.after) pager["first"] = search_href(query, std::nullopt, 1);
      if (found.more) {
        pager["next"] = search_href(query, found.terms.back(), last + 1);
      }
      if (paged) values["pager"] = pager;
    });
  }
  html(response, render_page("search", "Search", values));
}

// A finding of check as text with links: the terms of a cycle, a
// self-related or duplicated term, the two sides of a relation to a
// missing term.
json finding_values(const std::string& line) {
  auto starts = [&line](const char* prefix) { return line.rfind(prefix, 0) == 0; };
  auto after = [&line](const char* prefix) { return line.substr(std::string(prefix).size()); };
  json item;
  if (starts("cycle: ") && !starts("cycle: more than")) {
    json terms = json::array();
    std::string rest = after("cycle: ");
    for (std::size_t start = 0;;) {
      std::size_t arrow = rest.find(" > ", start);
      json link = term_link(rest.substr(start, arrow - start));
      link["after_first"] = !terms.empty();
      terms.push_back(link);
      if (arrow == std::string::npos) break;
      start = arrow + 3;
    }
    item = {{"kind", "Cycle"}, {"cycle", terms}};
  } else if (starts("self-relation: ")) {
    item = {{"kind", "Related to itself"}, {"term", term_link(after("self-relation: "))}};
  } else if (starts("missing term: ")) {
    std::string rest = after("missing term: ");
    std::size_t tab = rest.find('\t');
    auto side = [](const std::string& text) {
      // The library names a side without a stored term by its identifier.
      if (!text.empty() && text[0] == '#') return json{{"missing", text.substr(1)}};
      return json{{"link", term_link(text)}};
    };
    item = {{"kind", "Relation to a missing term"},
            {"general", side(rest.substr(0, tab))},
            {"specific", side(tab == std::string::npos ? "" : rest.substr(tab + 1))}};
  } else if (starts("duplicate: ")) {
    std::string rest = after("duplicate: ");
    std::size_t tab = rest.find('\t');
    item = {{"kind", "Stored more than once"},
            {"term", term_link(rest.substr(0, tab))},
            {"times", tab == std::string::npos ? "" : rest.substr(tab + 1) + " times"}};
  } else if (starts("search index: ")) {
    item = {{"kind", "Search index"}, {"text", after("search index: ")}};
  } else {
    item = {{"kind", "Note"}, {"text", visible(line)}};
  }
  return item;
}

void quality(Site& site, const httplib::Request&, httplib::Response& response) {
  std::vector<std::string> findings = site.findings();
  json list = json::array();
  for (const std::string& line : findings) list.push_back(finding_values(line));
  json values = {{"findings", list},
                 {"count", plural(static_cast<long long>(findings.size()), "finding", "findings")},
                 {"sound", findings.empty()}};
  html(response, render_page("quality", "Quality", values));
}

void common(Site& site, const httplib::Request& request, httplib::Response& response) {
  std::string first = text_param(request, "a");
  std::string second = text_param(request, "b");
  json values = {{"a", first}, {"b", second}};
  if (!first.empty() || !second.empty()) {
    site.connections().with([&](Database& db, const Layout& layout) {
      std::vector<std::string> found = ontologie::lowest_common(db, layout, first, second);
      values["asked"] = true;
      values["first"] = term_link(first);
      values["second"] = term_link(second);
      values["common"] = term_links(found);
      values["none"] = found.empty();
    });
  }
  html(response, render_page("common", "Common generalisation", values));
}

void tree(Site& site, const httplib::Request& request, httplib::Response& response) {
  std::string at = text_param(request, "at");
  Hierarchy found;
  site.connections().with([&](Database& db, const Layout& layout) {
    if (request.has_param("at")) {
      found = hierarchy(db, layout, at);
    } else {
      found.roots = tree_roots(db, layout);
    }
  });
  html(response, render_page("tree", "Hierarchy", {{"items", tree_items(found)}}));
}

bool ends_with(const std::string& name, std::string_view end) {
  return name.size() > end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0;
}

const char* asset_type(const std::string& name) {
  if (ends_with(name, ".css")) return "text/css; charset=utf-8";
  if (ends_with(name, ".svg")) return "image/svg+xml";
  return "text/javascript; charset=utf-8";
}

void asset(const httplib::Request&, httplib::Response& response, const PathParams& params) {
  const std::string& name = params.at("name");
  std::optional<std::string_view> content = embedded_file("assets/" + name);
  if (!content) {
    response.status = 404;
    response.set_content("no such asset\n", "text/plain; charset=utf-8");
    return;
  }
  response.set_content(std::string(*content), asset_type(name));
  response.set_header("Cache-Control", "public, max-age=3600");
}

}  // namespace

void missing_page(const httplib::Request& request, httplib::Response& response) {
  json values = {{"heading", "No such page"},
                 {"message", "nothing is found at " + visible(request.path)},
                 {"missing_page", true}};
  response.status = 404;
  response.set_content(render_page("error", "Not found", values), "text/html; charset=utf-8");
}

RouteHandler page_route(Site& site, RouteHandler handler) {
  return [&site, handler](const httplib::Request& request, httplib::Response& response,
                          const PathParams& params) {
    try {
      handler(request, response, params);
    } catch (...) {
      failure_page(site, response, current_failure());
    }
    finish_reply(request, response);
  };
}

void add_page_routes(Routes& routes, Site& site) {
  using Plain = void (*)(Site&, const httplib::Request&, httplib::Response&);
  using WithParams =
      void (*)(Site&, const httplib::Request&, httplib::Response&, const PathParams&);
  auto plain = [&site](Plain handler) {
    return page_route(site,
                      [&site, handler](const httplib::Request& request, httplib::Response& response,
                                       const PathParams&) { handler(site, request, response); });
  };
  auto with_params = [&site](WithParams handler) {
    return page_route(
        site,
        [&site, handler](const httplib::Request& request, httplib::Response& response,
                         const PathParams& params) { handler(site, request, response, params); });
  };
  routes.get("/", plain(home));
  routes.get("/term", plain(scheme));
  routes.get("/term/{term}", with_params(term));
  routes.get("/term/{term}/ancestors", with_params(ancestors));
  routes.get("/term/{term}/descendants", with_params(descendants));
  routes.get("/label/{name}", with_params(label));
  routes.get("/index", plain(index));
  routes.get("/search", plain(search));
  routes.get("/quality", plain(quality));
  routes.get("/tree", plain(tree));
  routes.get("/common", plain(common));
  routes.get("/assets/{name}", [](const httplib::Request& request, httplib::Response& response,
                                  const PathParams& params) {
    asset(request, response, params);
    finish_reply(request, response);
  });
}

}  // namespace web
