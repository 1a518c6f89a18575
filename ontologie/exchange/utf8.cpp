/*
 * Finds where one well-formed UTF-8 sequence ends, and builds the whole-text check and the
 * repairing copy on that answer. Both walk the text by the length found; a 0 ends the check, while
 * the copy puts in a replacement and moves on one byte.
 */
#include "ontologie/exchange/utf8.h"

namespace ontologie::exchange {

std::size_t utf8_sequence_length(std::string_view text, std::size_t i) {
  const unsigned char c = text[i];
  if (c < 0x80) return 1;
  // The length of the sequence, and the range of its second byte, which
  // excludes the overlong forms, the surrogates and what lies above
  // U+10FFFF.
  std::size_t length;
  unsigned char low = 0x80, high = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    length = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3;
    if (c == 0xE0) low = 0xA0;
    if (c == 0xED) high = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4;
    if (c == 0xF0) low = 0x90;
    if (c == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // i must lie below text.size(). A sequence cut off by the end is refused before its missing
  // bytes are read: E2 82 at the end leaves 2 bytes of 3.
  if (text.size() - i < length) return 0;
  const unsigned char second = text[i + 1];
  if (second < low || second > high) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    const unsigned char next = text[i + k];
    if (next < 0x80 || next > 0xBF) return 0;
  }
  return length;
}

std::string utf8_or_replaced(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = utf8_sequence_length(text, i);
    if (length == 0) {
      // One replacement for each byte refused, so a cut-off E2 82 becomes two of them. Each takes
      // three bytes, so out may outgrow what was reserved.
      out += "\xEF\xBF\xBD";
      ++i;
    } else {
      out.append(text.substr(i, length));
      i += length;
    }
  }
  return out;
}

bool is_utf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = utf8_sequence_length(text, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

}  // namespace ontologie::exchange
