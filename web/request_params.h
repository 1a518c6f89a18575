// Reading a request's parameters, each checked and bounded; a bad one
// raises BadRequest naming it.
#ifndef ONTOLOGIE_WEB_REQUEST_PARAMS_H_
#define ONTOLOGIE_WEB_REQUEST_PARAMS_H_

#include <httplib.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "ontologie/browse.h"

namespace web {

// The longest text a parameter (a term, a pattern) may have.
const std::size_t kMaxParamBytes = 1024;

// The parameter's text, or fallback when it is absent.
std::string text_param(const httplib::Request& request, const char* name,
                       const std::string& fallback = "");

// The parameter as a whole number from low to high, or fallback when absent.
long long number_param(const httplib::Request& request, const char* name, long long fallback,
                       long long low, long long high);

// Where a page starts by key: the parameters after (a term's text) and
// after_id (its identifier), or none when after is absent.
std::optional<ontologie::TermEntry> after_param(const httplib::Request& request);

// The search that the parameters ask for: q, mode (prefix, substring,
// regex; prefix when absent), case (ignore, exact; ignore when absent) and
// the start after_param reads, limit rows a page.
ontologie::SearchQuery search_query(const httplib::Request& request, std::size_t limit);

// The path segments of the request target after prefix (which ends in
// '/'), each the term it names (segment_term), so that a term may hold '/'
// as %2F.
std::vector<std::string> path_segments(const httplib::Request& request, const std::string& prefix);

}  // namespace web

#endif  // ONTOLOGIE_WEB_REQUEST_PARAMS_H_
