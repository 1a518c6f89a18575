/*
 * Turns term texts into IRI segments and back, byte by byte and without kept state. Writing
 * percent-encodes the term and then appends the tilde; reading decodes first and then strips it.
 * Both directions ask needs_marker, so a change to that test changes both together, and segments
 * already written may then read back differently.
 */
#include "ontologie/exchange/iri.h"

#include <cctype>

namespace ontologie::exchange {
namespace {

bool unreserved(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Nothing, "." or "..", then any number of "~": the texts whose segment
// gets a tilde more.
bool needs_marker(std::string_view text) {
  // Counting stops at two dots, so "..." needs no marker, while "..~" does: after its two dots
  // only tildes remain.
  std::size_t dots = 0;
  while (dots < text.size() && dots < 2 && text[dots] == '.') ++dots;
  return text.find_first_not_of('~', dots) == std::string_view::npos;
}

}  // namespace

bool has_scheme(std::string_view iri) {
  // "urn:x" passes at its colon; "a/b:c" fails at the slash before reaching one.
  if (iri.empty() || !std::isalpha(static_cast<unsigned char>(iri[0]))) return false;
  for (std::size_t i = 1; i < iri.size(); ++i) {
    unsigned char c = iri[i];
    if (c == ':') return true;
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return false;
}

std::string percent_encode(const std::string& text) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    if (unreserved(c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      // The unsigned byte keeps both indexes within 0 to 15: 0xC3 gives "%C3".
      out += digits[c >> 4];
      out += digits[c & 15];
    }
  }
  return out;
}

std::string percent_decode(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Both digits must exist before either is read, so a final "%4" is copied as it stands.
    // Decoded output is not scanned again: "%2541" gives "%41".
    int high = text[i] == '%' && i + 2 < text.size() ? hex_value(text[i + 1]) : -1;
    int low = high >= 0 ? hex_value(text[i + 2]) : -1;
    if (low >= 0) {
      out += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string term_segment(const std::string& term) {
  std::string segment = percent_encode(term);
  if (needs_marker(term)) segment += '~';
  return segment;
}

std::string segment_term(const std::string& segment) {
  std::string term = percent_decode(segment);
  // ".~~" loses one tilde and gives ".~"; "cat~" stays whole, since "cat" needs no marker.
  if (!term.empty() && term.back() == '~') {
    std::string unmarked = term.substr(0, term.size() - 1);
    if (needs_marker(unmarked)) return unmarked;
  }
  return term;
}

std::string last_segment(const std::string& iri) {
  // Cutting before decoding keeps an encoded slash inside the term: "kb/a%2Fb" gives "a/b".
  // Without a separator the whole text is the segment.
  size_t cut = iri.find_last_of("/#:");
  return segment_term(cut == std::string::npos ? iri : iri.substr(cut + 1));
}

std::string concept_iri(const std::string& base_uri, const std::string& term) {
  return base_uri + term_segment(term);
}

std::string scheme_iri(const std::string& base_uri) {
  if (!base_uri.empty() && base_uri.back() == '/') return base_uri.substr(0, base_uri.size() - 1);
  return base_uri;
}

}  // namespace ontologie::exchange
