#include "web/term_pages.h"

#include <nlohmann/json.hpp>
#include <optional>

#include "ontologie/browse.h"
#include "ontologie/describe.h"
#include "web/change_values.h"
#include "web/closures.h"
#include "web/edit_routes.h"
#include "web/linked_data.h"
#include "web/page_values.h"
#include "web/picture.h"
#include "web/replies.h"
#include "web/request_params.h"
#include "web/templates.h"

namespace web {

namespace {

using nlohmann::json;
using ontologie::Database;
using ontologie::Layout;

const std::size_t kNeighbourPageRows = 100;
const std::size_t kClosurePageRows = 100;
// A side with more rows than this takes the width of both, in columns.
const std::size_t kNarrowSideRows = 20;
// Breadcrumbs: so many paths are shown at once, the rest folded away, and
// no more than the most are looked for.
const std::size_t kPathsShown = 3;
const std::size_t kMostPaths = 50;
// The latest entries of the record of changes of the term.
const std::size_t kRecentChanges = 5;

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

}  // namespace

void term_page(Site& site, const httplib::Request& request, httplib::Response& response,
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
  html_reply(response, render_page("term", visible(text), values));
}

namespace {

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
                 {"reached", reached},
                 {"start", std::to_string(first)}};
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
  html_reply(response, render_page("closure", title, values));
}

}  // namespace

void ancestors_page(Site& site, const httplib::Request& request, httplib::Response& response,
                    const PathParams& params) {
  closure_page(site, request, response, params.at("term"), ontologie::Direction::UP);
}

void descendants_page(Site& site, const httplib::Request& request, httplib::Response& response,
                      const PathParams& params) {
  closure_page(site, request, response, params.at("term"), ontologie::Direction::DOWN);
}

}  // namespace web
