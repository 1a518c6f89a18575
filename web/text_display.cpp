#include "web/text_display.h"

#include <algorithm>
#include <cstdio>

namespace web {

namespace {

unsigned char byte_at(std::string_view text, std::size_t i) {
  return static_cast<unsigned char>(text[i]);
}

bool continuation(std::string_view text, std::size_t i) {
  return i < text.size() && (byte_at(text, i) & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence of two or more bytes at i,
// or 0 (overlong forms, surrogates and values above U+10FFFF are not).
std::size_t sequence_length(std::string_view text, std::size_t i) {
  unsigned char lead = byte_at(text, i);
  std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (length == 0 || lead > 0xF4) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if (!continuation(text, i + k)) return 0;
  }
  unsigned char second = byte_at(text, i + 1);
  if (lead == 0xE0 && second < 0xA0) return 0;
  if (lead == 0xED && second >= 0xA0) return 0;
  if (lead == 0xF0 && second < 0x90) return 0;
  if (lead == 0xF4 && second >= 0x90) return 0;
  return length;
}

std::string hex_byte(unsigned char c, const char* format) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, format, c);
  return buffer;
}

}  // namespace

std::vector<VisiblePiece> visible_pieces(std::string_view text) {
  std::vector<VisiblePiece> pieces;
  auto plain = [&pieces](std::string_view run) {
    if (pieces.empty() || pieces.back().escaped) pieces.push_back({"", false});
    pieces.back().text.append(run);
  };
  for (std::size_t i = 0; i < text.size();) {
    unsigned char c = byte_at(text, i);
    std::size_t length = c < 0x80 ? 1 : sequence_length(text, i);
    if (c < 0x20 || c == 0x7F || length == 0) {
      pieces.push_back({hex_byte(c, "\\x%02X"), true});
      ++i;
    } else {
      plain(text.substr(i, length));
      i += length;
    }
  }
  return pieces;
}

std::string visible(std::string_view text) {
  bool plain_ascii = std::all_of(text.begin(), text.end(), [](char ch) {
    unsigned char c = static_cast<unsigned char>(ch);
    return c >= 0x20 && c < 0x7F;
  });
  if (plain_ascii) return std::string(text);
  std::string out;
  out.reserve(text.size());
  for (const VisiblePiece& piece : visible_pieces(text)) out += piece.text;
  return out;
}

std::string loggable(std::string_view text, std::size_t max_bytes) {
  std::string out;
  for (char ch : text.substr(0, max_bytes)) {
    unsigned char c = static_cast<unsigned char>(ch);
    out += (c < 0x20 || c >= 0x7F || c == '\\') ? hex_byte(c, "\\x%02X") : std::string(1, ch);
  }
  if (text.size() > max_bytes) out += "...";
  return out;
}

}  // namespace web
