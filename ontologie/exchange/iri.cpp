/*
 * Writes term texts into IRIs and gets them back, byte by byte. Since "%" is itself encoded,
 * percent_decode restores exactly what percent_encode was given. Encoded text holds no "/", "#" or
 * ":", so last_segment finds the term that concept_iri appended.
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

}  // namespace

bool has_scheme(std::string_view iri) {
  if (iri.empty() || !std::isalpha(static_cast<unsigned char>(iri[0]))) return false;
  for (std::size_t i = 1; i < iri.size(); ++i) {
    unsigned char c = iri[i];
    if (c == ':') return true;
    // A character no scheme may hold ends the search, so "a/b:c" has no scheme although a colon
    // follows.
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
      // The byte must be unsigned for the shift to give an index from 0 to 15: 0xC3 gives 12 and
      // 3, written "%C3".
      out += '%';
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
    // The bound keeps both digits inside the text, so a final "%4" is copied as it stands, while
    // "%41" gives 4 * 16 + 1 = 65, "A".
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

std::string last_segment(const std::string& iri) {
  size_t cut = iri.find_last_of("/#:");
  return percent_decode(cut == std::string::npos ? iri : iri.substr(cut + 1));
}

std::string concept_iri(const std::string& base, const std::string& term) {
  return base + "/" + percent_encode(term);
}

}  // namespace ontologie::exchange
