/*
 * Turns a request's parameters into a start position or a query, runs it on a connection of the
 * site and hands the collected JSON values to a template. Paging keeps no state on the server: a
 * next link carries the text and id of the last term shown, and the following request starts after
 * it. The index learns that more follows by asking for one row too many, while the search is told
 * so by its result. Searches other than by prefix first take a place in a limit, and Busy turns
 * them away with 503.
 */
#include "web/list_pages.h"

#include <nlohmann/json.hpp>
#include <optional>

#include "ontologie/browse.h"
#include "web/page_values.h"
#include "web/replies.h"
#include "web/request_params.h"
#include "web/templates.h"
#include "web/work_limits.h"

namespace web {

namespace {

using nlohmann::json;
using ontologie::Database;
using ontologie::Layout;

const std::size_t kIndexPageRows = 100;
const std::size_t kSearchPageRows = 100;

}  // namespace

// The parameters have an order of precedence: a term to continue after beats initial, and initial
// beats from, so a next link cannot be thrown back to the start of a letter.
void index_page(Site& site, const httplib::Request& request, httplib::Response& response) {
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
  std::vector<std::string> initials = site.initials();
  site.connections().with([&](Database& db, const Layout& layout) {
    if (start.other_initials) {
      values["heading"] =
          count_words(ontologie::other_initial_count(db, layout), "term begins", "terms begin") +
          " with neither a letter nor a digit";
    }
    // One more than a page, to tell whether another follows.
    auto page = ontologie::index_page(db, layout, start, kIndexPageRows + 1);
    bool more = page.size() > kIndexPageRows;
    // The extra row goes before the link is made, since the link takes its key from the last term
    // left: of 101 rows the 100th is named, and the 101st opens the next page.
    if (more) page.pop_back();
    values["terms"] = term_links(page);
    if (more) {
      values["next"] = "/index?after=" + percent_encode(page.back().text) +
                       "&after_id=" + std::to_string(page.back().id) +
                       (start.other_initials ? "&other=1" : "");
    }
  });
  values["total"] = plural(site.term_total(), "term", "terms");
  values["letters"] = index_letters(initials, initial);
  html_reply(response, render_page("index", "Index", values));
}

namespace {

// The address of a search page: the search asked, from after a match,
// the n-th match first.
std::string search_href(const ontologie::SearchQuery& query,
                        const std::optional<ontologie::TermEntry>& after, std::size_t n) {
  // Indexed by the numeric value of the mode, so the order must follow that of SearchMode, as must
  // the verbs in found_sentence.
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
  // An inexact count takes neither the singular nor the "No term" wording, even at 0 or 1, as the
  // true number may be another.
  bool one = count.exact && count.value == 1;
  return count_words(count, "term", "terms") + " " + (one ? verb[0] : verb[1]) + what;
}

}  // namespace

void search_page(Site& site, const httplib::Request& request, httplib::Response& response) {
  ontologie::SearchQuery query = search_query(request, kSearchPageRows);
  // The number of the first match shown, used for the sentence above the results and for the next
  // link; the place to read from is query.after. It is at least 1, so last cannot wrap below 0
  // when no terms are found.
  std::size_t first = number_param(request, "n", 1, 1, INT32_MAX);
  json values = {{"q", query.pattern},
                 {"modes", search_modes(text_param(request, "mode", "prefix"))},
                 {"exact_case", query.letter_case == ontologie::LetterCase::EXACT}};
  // A search by substring or expression reads every term; beyond the
  // searches at once, the form comes back with the reason.
  std::optional<WorkLimit::Place> place;
  try {
    if (!query.pattern.empty() && query.mode != ontologie::SearchMode::PREFIX) {
      // The place is declared outside the try block so that it lasts until the function returns,
      // through the search and the rendering.
      place.emplace(scan_limit());
    }
  } catch (const Busy& busy) {
    values["busy"] = busy.what();
    response.status = 503;
    response.set_header("Retry-After", std::to_string(kRetryAfterSeconds));
    html_reply(response, render_page("search", "Search", values));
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
        // With n at 101 and 100 terms found, last is 200 and the next link says 201. This relies
        // on more being set only when terms is not empty, as back() needs an element.
        pager["next"] = search_href(query, found.terms.back(), last + 1);
      }
      if (paged) values["pager"] = pager;
    });
  }
  html_reply(response, render_page("search", "Search", values));
}

}  // namespace web
