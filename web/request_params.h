// Reading a request's parameters, each checked and bounded; a bad one
// raises BadRequest naming it.
#ifndef ONTOLOGIE_WEB_REQUEST_PARAMS_H_
#define ONTOLOGIE_WEB_REQUEST_PARAMS_H_

#include <httplib.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace web {

// The longest text a parameter (a term, a pattern) may have.
const std::size_t kMaxParamBytes = 1024;

// The parameter's text, or fallback when it is absent.
std::string text_param(const httplib::Request& request, const char* name,
                       const std::string& fallback = "");

// The parameter as a whole number from low to high, or fallback when absent.
long long number_param(const httplib::Request& request, const char* name, long long fallback,
                       long long low, long long high);

// The path segments of the request target after prefix (which ends in
// '/'), each the term it names (segment_term), so that a term may hold '/'
// as %2F.
std::vector<std::string> path_segments(const httplib::Request& request, const std::string& prefix);

}  // namespace web

#endif  // ONTOLOGIE_WEB_REQUEST_PARAMS_H_
