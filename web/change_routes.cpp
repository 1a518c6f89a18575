/*
 * Answers requests for the record of changes as HTML, JSON and Atom. The listing handlers share
 * one path: filter_of turns the query parameters into a ChangeFilter before a connection is taken,
 * so a bad parameter fails without touching the database. The entries are then listed inside
 * connections().with, and the reply is rendered after it. Since with() may run its work a second
 * time on a new session, the work assigns its results afresh and leaves the response alone until
 * it has succeeded.
 */
#include "web/change_routes.h"

#include <nlohmann/json.hpp>

#include "ontologie/change_json.h"
#include "ontologie/change_text.h"
#include "ontologie/changes.h"
#include "ontologie/error.h"
#include "web/change_values.h"
#include "web/edit_routes.h"
#include "web/page_values.h"
#include "web/replies.h"
#include "web/request_params.h"
#include "web/templates.h"
#include "web/text_display.h"

namespace web {

namespace {

using nlohmann::json;
using ontologie::ChangeEntry;
using ontologie::ChangeFilter;
using ontologie::Database;
using ontologie::Layout;

const long long kPageEntries = 50;
const long long kFeedEntries = 50;
// Rows read of each entry in a list or the feed; those beyond it show only as a count, more_rows.
const std::size_t kRowsListed = 10;
// The page of a single entry shows many more rows, but still a bounded number, so that one huge
// entry cannot make a page of any size.
const std::size_t kRowsOfAnEntry = 1000;

// The filter of a request: term, by, since, before and limit.
ChangeFilter filter_of(const httplib::Request& request, long long default_limit) {
  ChangeFilter filter;
  filter.term = text_param(request, "term");
  filter.by = text_param(request, "by");
  std::string since = text_param(request, "since");
  if (!since.empty()) {
    try {
      ontologie::parse_since(since, filter);
    } catch (const ontologie::Error& failure) {
      // The first seven characters of the message, the length of "--since", give way to the
      // parameter's name. If the wording in parse_since changes, this count must follow.
      throw BadRequest(std::string(failure.what()).replace(0, 7, "since"));
    }
  }
  // 0 stands for no bound here, as it stands for no further page in next_before.
  filter.before = number_param(request, "before", 0, 0, INT64_MAX);
  // The lower bound of 1 keeps a negative number from becoming a huge size in the cast.
  filter.limit = static_cast<std::size_t>(number_param(request, "limit", default_limit, 1, 1000));
  filter.rows = kRowsListed;
  return filter;
}

// "term=dog&by=alice": the filter's own parameters, for the links that
// keep it.
std::string filter_query(const ChangeFilter& filter) {
  std::string query;
  // Empty values are left out, and the "&" comes only before a second parameter: by alone gives
  // "by=alice", without a leading "&". Values are percent-encoded, so a term that holds "&" or "="
  // stays one value.
  auto add = [&query](const char* name, const std::string& value) {
    if (!value.empty())
      query += std::string(query.empty() ? "" : "&") + name + "=" + percent_encode(value);
  };
  add("term", filter.term);
  add("by", filter.by);
  return query;
}

std::string with_query(const std::string& path, const std::string& query) {
  return query.empty() ? path : path + "?" + query;
}

// The reply's next is null on the last page, else {"before": N}; a client sends N back as before
// to get the following page.
void changes_api(Site& site, const httplib::Request& request, httplib::Response& response) {
  ChangeFilter filter = filter_of(request, kPageEntries);
  json body;
  site.connections().with([&](Database& db, const Layout&) {
    ontologie::ChangePage page = ontologie::list_changes(db, filter);
    json list = json::array();
    for (const ChangeEntry& entry : page.entries)
      list.push_back(ontologie::change_entry_json(entry));
    body = {{"changes", list}, {"next", nullptr}};
    if (page.next_before != 0) body["next"] = {{"before", page.next_before}};
  });
  json_reply(response, body);
}

void changes_page(Site& site, const httplib::Request& request, httplib::Response& response) {
  ChangeFilter filter = filter_of(request, kPageEntries);
  const std::string query = filter_query(filter);
  json values = {{"term", filter.term},
                 {"by", filter.by},
                 {"filtered", !query.empty()},
                 {"feed", with_query("/changes.atom", query)}};
  site.connections().with([&](Database& db, const Layout& layout) {
    ontologie::ChangePage page = ontologie::list_changes(db, filter);
    values["list"] = change_list_html(db, layout, page.entries);
    values["has_changes"] = !page.entries.empty();
    if (page.next_before != 0) {
      // With term=dog and next_before 120 the link is /changes?term=dog&before=120; without a
      // filter it is /changes?before=120.
      values["next"] = with_query("/changes", query + (query.empty() ? "" : "&") +
                                                  "before=" + std::to_string(page.next_before));
    }
  });
  if (site.editing()) add_edit_notice(values, request);
  values["alternates"] = json::array(
      {{{"type", "application/atom+xml"}, {"href", values["feed"]}, {"label", "Changes (Atom)"}}});
  response.set_content(render_page("changes", "Changes", values), "text/html; charset=utf-8");
}

void change_page(Site& site, const httplib::Request&, httplib::Response& response,
                 const PathParams& params) {
  const std::string& number = params.at("id");
  // Digits only, as stoll would also take a sign or leading spaces and ignore trailing letters. At
  // most 18 digits, as every such number fits a long long, so stoll cannot overflow.
  if (number.empty() || number.size() > 18 ||
      number.find_first_not_of("0123456789") != std::string::npos)
    throw BadRequest("id: an entry's number");
  json values;
  site.connections().with([&](Database& db, const Layout& layout) {
    ChangeEntry entry = ontologie::change_entry(db, std::stoll(number), kRowsOfAnEntry);
    // stored_texts queries the database, so the values are built while the connection is at hand.
    values = change_values(entry, stored_texts(db, layout, {entry}));
  });
  response.set_content(render_page("change", "Entry " + number, values),
                       "text/html; charset=utf-8");
}

// The feed's entries: a title, the rows as lines, who and when.
json feed_entries(const std::vector<ChangeEntry>& entries, const std::string& origin) {
  json list = json::array();
  for (const ChangeEntry& entry : entries) {
    std::string text;
    for (const ontologie::ChangeRow& row : entry.rows) {
      // A start row only marks where the record begins and names no change; an entry with nothing
      // else gets an empty text.
      if (row.action != "start") text += ontologie::describe_row(row) + "\n";
    }
    if (entry.more_rows > 0)
      text += "and " + plural(entry.more_rows, "more row", "more rows") + "\n";
    list.push_back({{"title", visible(entry.summary)},
                    {"url", origin + "/changes/" + std::to_string(entry.id)},
                    {"at", entry.at},
                    {"who", visible(entry.who())},
                    {"text", visible(text)}});
  }
  return list;
}

void changes_feed(Site& site, const httplib::Request& request, httplib::Response& response) {
  ChangeFilter filter = filter_of(request, kFeedEntries);
  const std::string origin = "http://" + request.get_header_value("Host");
  const std::string query = filter_query(filter);
  // The title names one thing only: with term=dog and by=alice it is "Changes of dog", and by is
  // used when there is no term.
  json values = {
      {"title", query.empty()
                    ? "Changes"
                    : "Changes of " + visible(filter.term.empty() ? filter.by : filter.term)},
      {"self", origin + with_query("/changes.atom", query)},
      {"page", origin + with_query("/changes", query)}};
  site.connections().with([&](Database& db, const Layout&) {
    // The feed's updated time is that of the first entry, which relies on list_changes giving the
    // newest first.
    ontologie::ChangePage page = ontologie::list_changes(db, filter);
    values["entries"] = feed_entries(page.entries, origin);
    // A feed without entries was last updated when the record began, as
    // far as a reader can tell.
    values["updated"] = page.entries.empty() ? "1970-01-01T00:00:00Z" : page.entries.front().at;
  });
  // The feed's id is its own address with the filter in it, so feeds of different filters do not
  // pass for the same one in a reader.
  values["id"] = values["self"];
  response.set_content(render("changes_atom", values), "application/atom+xml; charset=utf-8");
}

}  // namespace

bool removed_term_page(Site& site, httplib::Response& response, const std::string& term) {
  std::optional<ChangeEntry> removal;
  site.connections().with(
      [&](Database& db, const Layout&) { removal = ontologie::term_removal(db, term); });
  // The response is untouched so far, so the caller can still give its own reply.
  if (!removal) return false;
  // The entry must hold at least one row, and the first is taken as the one that removed or
  // renamed the term.
  const ontologie::ChangeRow& row = removal->rows.front();
  json values = term_link(term);
  values["entry"] = change_values(*removal, {});
  values["renamed"] = row.action == "rename_term";
  // Only a rename has a second term, the name that the row gave; a removal has no now value.
  if (row.action == "rename_term") values["now"] = term_link(row.other_term);
  values["changes_href"] = "/changes?term=" + percent_encode(term);
  response.status = 410;
  response.set_content(render_page("removed", "Removed: " + visible(term), values),
                       "text/html; charset=utf-8");
  return true;
}

void add_change_routes(Routes& routes, Site& site) {
  using Plain = void (*)(Site&, const httplib::Request&, httplib::Response&);
  // Fits the handlers that take no path parameters to the routes' signature. The handler is
  // captured by value and site by reference, so site must outlive the routes.
  auto page = [&site](Plain handler) {
    return page_route(site,
                      [&site, handler](const httplib::Request& request, httplib::Response& response,
                                       const PathParams&) { handler(site, request, response); });
  };
  routes.get("/changes", page(changes_page));
  routes.get("/changes.atom", page(changes_feed));
  routes.get("/changes/{id}",
             page_route(site, [&site](const httplib::Request& request, httplib::Response& response,
                                      const PathParams& params) {
               change_page(site, request, response, params);
             }));
  routes.get("/api/v1/changes",
             json_route([&site](const httplib::Request& request, httplib::Response& response,
                                const PathParams&) { changes_api(site, request, response); }));
}

}  // namespace web
