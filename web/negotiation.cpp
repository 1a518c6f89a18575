/*
 * Reads an Accept header into media ranges, rates each offered representation against them and
 * picks the best. negotiate splits the header at commas, parse_range turns an element into a Range
 * or drops it, and quality_of finds the rating of one offer. The table in representations serves
 * the negotiation, the format words and the list of offered types alike, and its order decides
 * ties.
 */
#include "web/negotiation.h"

#include <cstdlib>
#include <string_view>

namespace web {

namespace {

using ontologie::exchange::RdfSyntax;

struct Range {
  std::string type;     // lower case, "*" for any
  std::string subtype;  // lower case, "*" for any
  double quality = 1;
};

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Only A to Z change, whatever the locale, so that ranges compare equal to the lower-case media
// types of the table.
std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// One element of the header, "type/subtype;param=value;q=0.5"; none when
// it is no media range. A malformed quality counts as 0, so that a typo
// never asks for more than was meant.
std::optional<Range> parse_range(std::string_view element) {
  std::size_t semicolon = element.find(';');
  std::string_view range = trimmed(element.substr(0, semicolon));
  std::size_t slash = range.find('/');
  if (slash == std::string_view::npos || slash == 0 || slash + 1 == range.size()) {
    return std::nullopt;
  }
  Range parsed{lower(range.substr(0, slash)), lower(range.substr(slash + 1)), 1};
  while (semicolon != std::string_view::npos) {
    std::size_t next = element.find(';', semicolon + 1);
    // For the last parameter next is npos and the length comes out far too large, which substr
    // cuts to the end of the element.
    std::string_view param = trimmed(element.substr(semicolon + 1, next - semicolon - 1));
    if (param.size() > 2 && (param[0] == 'q' || param[0] == 'Q') && param[1] == '=') {
      std::string value(param.substr(2));
      char* end = nullptr;
      double quality = std::strtod(value.c_str(), &end);
      // The whole value must read as a number from 0 to 1: "0.5x" leaves a character over and
      // "nan" fails the comparisons, so both give 0.
      bool valid = end == value.c_str() + value.size() && quality >= 0 && quality <= 1;
      parsed.quality = valid ? quality : 0;
    }
    semicolon = next;
  }
  return parsed;
}

// The quality accept gives media_type: that of its most specific range
// that fits, 0 when none does.
double quality_of(const std::vector<Range>& ranges, const std::string& media_type) {
  std::size_t slash = media_type.find('/');
  std::string type = media_type.substr(0, slash);
  std::string subtype = media_type.substr(slash + 1);
  int best = -1;
  double quality = 0;
  for (const Range& range : ranges) {
    int specificity = -1;
    if (range.type == type && range.subtype == subtype) {
      specificity = 2;
    } else if (range.type == type && range.subtype == "*") {
      specificity = 1;
    } else if (range.type == "*" && range.subtype == "*") {
      specificity = 0;
    }
    if (specificity > best) {
      best = specificity;
      quality = range.quality;
    }
  }
  return quality;
}

}  // namespace

// The page must stay first, since negotiate returns the front element for an empty header.
const std::vector<Representation>& representations() {
  static const std::vector<Representation> offered = {
      {"html", "text/html", "text/html; charset=utf-8", "the page", RdfSyntax::TURTLE, true},
      {"turtle", "text/turtle", "text/turtle; charset=utf-8", "Turtle", RdfSyntax::TURTLE, false},
      {"ntriples", "application/n-triples", "application/n-triples", "N-Triples",
       RdfSyntax::NTRIPLES, false},
      {"jsonld", "application/ld+json", "application/ld+json", "JSON-LD", RdfSyntax::JSONLD, false},
  };
  return offered;
}

std::optional<Representation> negotiate(const std::string& accept) {
  if (trimmed(accept).empty()) return representations().front();
  std::vector<Range> ranges;
  std::size_t start = 0;
  // The bound includes the size itself, so a comma at the end yields one last empty element, which
  // parse_range drops.
  while (start <= accept.size()) {
    std::size_t comma = accept.find(',', start);
    std::string_view element =
        std::string_view(accept).substr(start, comma == std::string::npos ? comma : comma - start);
    if (std::optional<Range> range = parse_range(element)) ranges.push_back(*range);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  std::optional<Representation> chosen;
  double best = 0;
  for (const Representation& offer : representations()) {
    double quality = quality_of(ranges, offer.media_type);
    // Because best starts at 0 and the comparison is strict, an offer of quality 0 is never chosen
    // and an equal later offer does not displace an earlier one. A header holding no valid range
    // therefore gives none, unlike an empty header.
    if (quality > best) {
      best = quality;
      chosen = offer;
    }
  }
  return chosen;
}

std::optional<Representation> representation_named(const std::string& format) {
  for (const Representation& offer : representations()) {
    if (format == offer.format) return offer;
  }
  return std::nullopt;
}

std::string offered_types() {
  std::string list;
  for (const Representation& offer : representations()) {
    list += (list.empty() ? "" : ", ") + std::string(offer.media_type);
  }
  return list;
}

}  // namespace web
