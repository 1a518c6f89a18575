/*
 * Spells out bytes that cannot be shown as they are, for pages (visible_pieces, visible) and for
 * the log (loggable). Pages keep valid UTF-8, whereas the log gets printable ASCII only.
 */
#include "web/text_display.h"

#include <algorithm>
#include <cstdio>

#include "ontologie/exchange/utf8.h"

namespace web {

namespace {

unsigned char byte_at(std::string_view text, std::size_t i) {
  return static_cast<unsigned char>(text[i]);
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
    // Neighbouring characters join one plain piece, while each escaped byte stays alone: "ab", a
    // newline and "c" give three pieces.
    if (pieces.empty() || pieces.back().escaped) pieces.push_back({"", false});
    pieces.back().text.append(run);
  };
  for (std::size_t i = 0; i < text.size();) {
    unsigned char c = byte_at(text, i);
    std::size_t length = ontologie::exchange::utf8_sequence_length(text, i);
    if (c < 0x20 || c == 0x7F || length == 0) {
      pieces.push_back({hex_byte(c, "\\x%02X"), true});
      // After an invalid sequence only one byte is skipped, so valid text right behind it is still
      // recognised.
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
  // Printable ASCII would come out of visible_pieces unchanged, so the pieces are not built.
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
    // Escaping the backslash as well keeps a typed \x0A, logged as \x5Cx0A, distinct from a real
    // newline.
    out += (c < 0x20 || c >= 0x7F || c == '\\') ? hex_byte(c, "\\x%02X") : std::string(1, ch);
  }
  // The limit counts input bytes; the output may be four times as long, plus the dots.
  if (text.size() > max_bytes) out += "...";
  return out;
}

}  // namespace web
