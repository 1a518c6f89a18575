/*
 * Wraps a page's handler so that whatever it throws is answered with an HTML refusal. The
 * exception becomes an EditFailure, whose parts are turned into the values of one template.
 * Lookups in the database that only add help, the changes since and the suggestions, may fail
 * without spoiling the refusal. Both outcomes end in finish_reply().
 */
#include "ontologie/changes.h"
#include "web/change_values.h"
#include "web/edit_failures.h"
#include "web/edit_routes.h"
#include "web/form.h"
#include "web/page_values.h"
#include "web/templates.h"

namespace web {

namespace {

const char* heading_of(int status) {
  switch (status) {
    case 401:
    case 403:
      return "Not allowed";
    case 404:
      return "Not found";
    case 409:
    case 422:
      return "Not changed";
    case 429:
      return "Too many tries";
    case 503:
      return "The database cannot be reached";
    default:
      return "The request cannot be answered";
  }
}

// now stays false when the failure holds no present state of the term, and is otherwise an object
// with its neighbours on both sides.
nlohmann::json changed_values(const EditFailure& failure) {
  nlohmann::json values = {{"now", false}};
  if (failure.now) {
    values["now"] = {{"broader", neighbour_links(failure.now->broader)},
                     {"narrower", neighbour_links(failure.now->narrower)}};
  }
  return values;
}

// The entries of the record that name the form's term after the one its
// page had seen: what changed since it was shown, as HTML ("" for none).
std::string changes_since(Site& site, const httplib::Request& request, const PathParams& params) {
  std::string seen = Form(request).text("seen");
  // Eighteen digits at most, since 999999999999999999 still fits a long long; std::stoll below can
  // then neither overflow nor meet a stray character.
  if (seen.empty() || seen.size() > 18 ||
      seen.find_first_not_of("0123456789") != std::string::npos) {
    return "";
  }
  std::string html;
  site.writer().with([&](ontologie::Database& db, const ontologie::Layout& layout) {
    // Leaves html empty, which the caller takes as nothing to show.
    if (!ontologie::record_exists(db)) return;
    ontologie::ChangeFilter filter;
    filter.term = params.at("term");
    filter.since_id = std::stoll(seen);
    filter.limit = 20;
    html = change_list_html(db, layout, ontologie::list_changes(db, filter).entries);
  });
  return html;
}

void refusal_page(Site& site, const httplib::Request& request, const PathParams& params,
                  httplib::Response& response, const EditFailure& failure) {
  nlohmann::json values = {{"heading", heading_of(failure.reply.status)},
                           {"message", visible(failure.reply.message)}};
  if (!failure.cycle.empty()) {
    values["has_cycle"] = true;
    values["cycle"] = term_links(failure.cycle);
    // Starts at 1: of a path of three terms, the second and third are marked and the first is not.
    for (std::size_t i = 1; i < values["cycle"].size(); ++i)
      values["cycle"][i]["after_first"] = true;
  }
  if (failure.changed) {
    values["changed"] = changed_values(failure);
    try {
      std::string since = changes_since(site, request, params);
      if (!since.empty()) values["changed"]["changes"] = since;
    } catch (...) {
      // What changed is a help; the refusal stands without it.
    }
  }
  if (!failure.details.empty()) {
    nlohmann::json details = nlohmann::json::array();
    for (const std::string& line : failure.details) details.push_back(visible(line));
    values["details"] = details;
  }
  if (failure.reply.term) {
    try {
      std::vector<std::string> near;
      site.connections().with([&](ontologie::Database& db, const ontologie::Layout& layout) {
        near = ontologie::nearest_terms(db, layout, *failure.reply.term);
      });
      values["suggestions"] = term_links(near);
      values["has_suggestions"] = !near.empty();
    } catch (...) {
    }
  }
  try {
    // A term that has been removed has no page to go back to. Routes without a {term}, such as
    // POST /terms, make at() throw, and the page then simply has no such link.
    if (!(failure.changed && !failure.now)) values["back"] = term_link(params.at("term"));
  } catch (const std::out_of_range&) {
  }
  if (failure.reply.status == 503) {
    response.set_header("Retry-After", std::to_string(kRetryAfterSeconds));
  }
  response.status = failure.reply.status;
  response.set_content(render_page("edit_refused", heading_of(failure.reply.status), values),
                       "text/html; charset=utf-8");
}

}  // namespace

RouteHandler edit_page_route(Site& site, RouteHandler handler) {
  return [&site, handler](const httplib::Request& request, httplib::Response& response,
                          const PathParams& params) {
    try {
      handler(request, response, params);
    } catch (...) {
      // current_edit_failure() rethrows the exception in hand, so it has to be called within this
      // block.
      refusal_page(site, request, params, response, current_edit_failure());
    }
    finish_reply(request, response);
  };
}

}  // namespace web
