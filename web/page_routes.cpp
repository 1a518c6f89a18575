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
const std::size_t kSearchPageRows = 200;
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
  json values = {
      {"terms", overview.terms},
      {"terms_word", plural(overview.terms, "term", "terms")},
      {"top", neighbour_links(overview.top)},
      {"exports", export_links(nullptr)},
      {"more_top", overview.top.size() >= static_cast<std::size_t>(overview.top_shown_limit)}};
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

void term(Site& site, const httplib::Request& request, httplib::Response& response,
          const PathParams& params) {
  const std::string& text = params.at("term");
  auto describe = [&text](Database& db, const Layout& layout, ontologie::exchange::RdfSyntax syntax,
                          const std::string& base_uri, std::ostream& out) {
    ontologie::describe_term(db, layout, text, syntax, base_uri, out);
  };
  if (!page_wanted(site, request, response, describe)) return;
  json values;
  site.connections().with([&](Database& db, const Layout& layout) {
    ontologie::TermView view = ontologie::term_view(db, layout, text);
    values = term_link(view.text);
    values["breadcrumbs"] = breadcrumbs(paths_up(db, layout, text, kMostPaths));
    values["exports"] = export_links(&text);
    values["picture"] = picture_values(site, db, layout, view, request);
    values["tree_href"] = "/tree?at=" + percent_encode(text);
    values["term_query"] = percent_encode(text);
    values["broader"] = neighbour_links(view.broader);
    values["narrower"] = neighbour_links(view.narrower);
    values["broader_more"] = view.broader_count > static_cast<long long>(view.broader.size());
    values["narrower_more"] = view.narrower_count > static_cast<long long>(view.narrower.size());
    values["broader_count"] = view.broader_count;
    values["narrower_count"] = view.narrower_count;
    values["is_top"] = view.broader.empty();
    values["is_leaf"] = view.narrower.empty();
    if (site.editing()) add_edit_values(values, view);
    std::string changes = recent_changes_html(db, layout, &view.text, kRecentChanges);
    if (!changes.empty()) values["changes"] = changes;
  });
  if (site.editing()) add_edit_notice(values, request);
  values["alternates"] = alternates(term_href(text));
  html(response, render_page("term", visible(text), values));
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
  ontologie::PageStart start;
  if (request.has_param("after")) {
    start.after = ontologie::TermEntry{number_param(request, "after_id", 0, 0, INT64_MAX),
                                       text_param(request, "after")};
  } else if (request.has_param("from")) {
    start.from = text_param(request, "from");
  }
  // A link to the first page from the first page itself leads nowhere.
  json values = {{"not_first", start.after.has_value() || start.from.has_value()}};
  site.connections().with([&](Database& db, const Layout& layout) {
    auto page = ontologie::term_page(db, layout, start, kIndexPageRows);
    values["terms"] = term_links(page);
    if (page.size() == kIndexPageRows) {
      values["next"] = "/index?after=" + percent_encode(page.back().text) +
                       "&after_id=" + std::to_string(page.back().id);
    }
  });
  values["letters"] = index_letters();
  html(response, render_page("index", "Index", values));
}

void search(Site& site, const httplib::Request& request, httplib::Response& response) {
  std::string pattern = text_param(request, "q");
  std::string mode_word = text_param(request, "mode", "prefix");
  std::optional<ontologie::SearchMode> mode = ontologie::search_mode_named(mode_word);
  if (!mode) throw BadRequest("mode: one of prefix, substring, regex");
  json values = {{"q", pattern}, {"modes", search_modes(mode_word)}};
  // A search by substring or expression reads every term; beyond the
  // searches at once, the form comes back with the reason.
  std::optional<WorkLimit::Place> place;
  try {
    if (!pattern.empty() && *mode != ontologie::SearchMode::PREFIX) place.emplace(scan_limit());
  } catch (const Busy& busy) {
    values["busy"] = busy.what();
    response.status = 503;
    response.set_header("Retry-After", std::to_string(kRetryAfterSeconds));
    html(response, render_page("search", "Search", values));
    return;
  }
  if (!pattern.empty()) {
    site.connections().with([&](Database& db, const Layout& layout) {
      auto found = ontologie::search_terms(db, layout, *mode, pattern, kSearchPageRows);
      values["results"] = term_links(found);
      values["searched"] = true;
      values["found"] = plural(found.size(), "term found", "terms found");
      values["capped"] = found.size() == kSearchPageRows;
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
