// The pages: home, quality, the common generalisation, the tree, failures
// and the assets, and the routes of every page (a term's in term_pages.cpp,
// the index and search in list_pages.cpp). Each works as plain links and
// forms; the script only adds to them.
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
#include "web/list_pages.h"
#include "web/page_values.h"
#include "web/picture.h"
#include "web/replies.h"
#include "web/request_params.h"
#include "web/site.h"
#include "web/templates.h"
#include "web/term_pages.h"
#include "web/tree_view.h"
#include "web/work_limits.h"

namespace web {

namespace {

using nlohmann::json;
using ontologie::Database;
using ontologie::Layout;

// The latest entries of the record of changes on the home page.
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
  html_reply(response, render_page("home", "Ontology", values));
}

// The scheme's address, the base URI without its final "/": the home page
// for a browser, the scheme's type and top concepts for an RDF client.
void scheme(Site& site, const httplib::Request& request, httplib::Response& response) {
  // Every top concept, which a client of the scheme expects to find all of
  // there, is known only from a reading of every term: the description
  // takes an export's place, so that a few of them at once cannot hold
  // every worker.
  auto bounded = [](ontologie::Database& db, const ontologie::Layout& layout,
                    ontologie::exchange::RdfSyntax syntax, const std::string& base_uri,
                    std::ostream& out) {
    WorkLimit::Place place(export_limit());
    ontologie::describe_scheme(db, layout, syntax, base_uri, out);
  };
  if (page_wanted(site, request, response, bounded)) {
    home(site, request, response);
    response.set_header("Content-Location", "/");
  }
}

void label(Site& site, const httplib::Request&, httplib::Response& response,
           const PathParams& params) {
  label_reply(site, params.at("name"), response);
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
  html_reply(response, render_page("quality", "Quality", values));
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
  html_reply(response, render_page("common", "Common generalisation", values));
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
  html_reply(response, render_page("tree", "Hierarchy", {{"items", tree_items(found)}}));
}

// The name must be longer than the ending, so ".css" alone does not count. The same test keeps the
// subtraction from wrapping below zero.
bool ends_with(const std::string& name, std::string_view end) {
  return name.size() > end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0;
}

// Anything that is neither CSS nor SVG is sent as JavaScript, so an asset of another kind needs a
// line here.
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
  routes.get("/term/{term}", with_params(term_page));
  routes.get("/term/{term}/ancestors", with_params(ancestors_page));
  routes.get("/term/{term}/descendants", with_params(descendants_page));
  routes.get("/label/{name}", with_params(label));
  routes.get("/index", plain(index_page));
  routes.get("/search", plain(search_page));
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
