#include "ontologie/exchange/text_quote.h"

#include <cstdio>

#include "ontologie/exchange/input_limits.h"
#include "ontologie/exchange/utf8.h"

namespace ontologie::exchange {

namespace {

// Whether the well-formed sequence of length bytes at text[i] shows as a
// character: not a C1 control (which a terminal may take as the start of a
// command), nor a mark that turns or breaks the line (bidirectional
// controls, line and paragraph separators).
bool printable(std::string_view text, std::size_t i, std::size_t length) {
  const unsigned char first = text[i], second = text[i + 1];
  if (length == 2) return !(first == 0xC2 && second < 0xA0);
  if (length != 3 || first != 0xE2) return true;
  const unsigned char third = text[i + 2];
  if (second == 0x80) return !(third == 0x8E || third == 0x8F || (third >= 0xA8 && third <= 0xAE));
  return !(second == 0x81 && third >= 0xA6 && third <= 0xA9);
}

void append_byte(std::string& out, unsigned char c) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "\\x%02X", c);
  out += hex;
}

void append_escaped(std::string& out, std::string_view text, bool quotes) {
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = text[i];
    const std::size_t length = utf8_sequence_length(text, i);
    if (length > 1) {
      if (printable(text, i, length)) {
        out.append(text.substr(i, length));
      } else {
        for (std::size_t k = 0; k < length; ++k) append_byte(out, text[i + k]);
      }
      i += length;
      continue;
    }
    if (quotes && (c == '"' || c == '\\')) {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 32 || c >= 127) {
      append_byte(out, c);
    } else {
      out += static_cast<char>(c);
    }
    ++i;
  }
}

}  // namespace

std::string escaped(std::string_view text) {
  std::string out;
  append_escaped(out, text, false);
  return out;
}

std::string quoted(std::string_view text) {
  const bool cut = text.size() > limits::kEchoBytes;
  std::string out = "\"";
  append_escaped(out, cut ? text.substr(0, limits::kEchoBytes) : text, true);
  if (!cut) return out + "\"";
  return out + "...\" (" + std::to_string(text.size()) + " bytes)";
}

std::string counted(unsigned long long count, const char* noun) {
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

}  // namespace ontologie::exchange
