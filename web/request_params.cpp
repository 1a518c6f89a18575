/*
 * Reads a request's query parameters and path into bounded values, throwing BadRequest at the
 * first one that fails. text_param and number_param do the checking; after_param builds a page
 * start from them, and search_query joins that start with the mode, case and pattern.
 * path_segments works apart from these, on the raw target, and holds each segment to the same byte
 * bound.
 */
#include "web/request_params.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "web/replies.h"
#include "web/text_display.h"

namespace web {

std::string text_param(const httplib::Request& request, const char* name,
                       const std::string& fallback) {
  if (!request.has_param(name)) return fallback;
  std::string value = request.get_param_value(name);
  if (value.size() > kMaxParamBytes) {
    throw BadRequest(std::string(name) + ": longer than " + std::to_string(kMaxParamBytes) +
                     " bytes");
  }
  return value;
}

long long number_param(const httplib::Request& request, const char* name, long long fallback,
                       long long low, long long high) {
  if (!request.has_param(name)) return fallback;
  std::string value = request.get_param_value(name);
  char* end = nullptr;
  errno = 0;
  long long number = std::strtoll(value.c_str(), &end, 10);
  // strtoll alone would take leading spaces or a plus sign and stop quietly at a stray character:
  // " 5" and "+5" fail the character check, "5-" fails the end check, and overflow shows only in
  // errno, cleared above because success leaves it unchanged.
  bool whole = !value.empty() && end == value.c_str() + value.size() && errno == 0 &&
               value.find_first_not_of("0123456789-") == std::string::npos;
  if (!whole || number < low || number > high) {
    throw BadRequest(std::string(name) + ": not a whole number from " + std::to_string(low) +
                     " to " + std::to_string(high));
  }
  return number;
}

std::optional<ontologie::TermEntry> after_param(const httplib::Request& request) {
  if (!request.has_param("after")) return std::nullopt;
  // Without after_id the start has identifier 0; after_id without after is ignored, unchecked.
  return ontologie::TermEntry{number_param(request, "after_id", 0, 0, INT64_MAX),
                              text_param(request, "after")};
}

ontologie::SearchQuery search_query(const httplib::Request& request, std::size_t limit) {
  ontologie::SearchQuery query;
  std::optional<ontologie::SearchMode> mode =
      ontologie::search_mode_named(text_param(request, "mode", "prefix"));
  if (!mode) throw BadRequest("mode: one of prefix, substring, regex");
  std::optional<ontologie::LetterCase> letter_case =
      ontologie::letter_case_named(text_param(request, "case", "ignore"));
  if (!letter_case) throw BadRequest("case: one of ignore, exact");
  query.mode = *mode;
  query.letter_case = *letter_case;
  query.pattern = text_param(request, "q");
  query.after = after_param(request);
  query.limit = limit;
  return query;
}

std::vector<std::string> path_segments(const httplib::Request& request, const std::string& prefix) {
  std::string path = request.target.substr(0, request.target.find('?'));
  std::vector<std::string> segments;
  if (path.compare(0, prefix.size(), prefix) != 0) return segments;
  std::size_t start = prefix.size();
  while (true) {
    // Split before decoding: after prefix "/term/", "/term/a%2Fb/c?x=1" gives raw "a%2Fb" and "c";
    // a trailing '/' gives an empty last segment.
    std::size_t slash = path.find('/', start);
    std::string raw = path.substr(start, slash == std::string::npos ? slash : slash - start);
    std::string segment = segment_term(raw);
    if (segment.size() > kMaxParamBytes) throw BadRequest("term: longer than the longest allowed");
    segments.push_back(segment);
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return segments;
}

}  // namespace web
