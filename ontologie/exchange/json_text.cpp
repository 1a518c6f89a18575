/*
 * Walks the text one UTF-8 sequence at a time, choosing for each an escape or its bytes unchanged.
 */
#include "ontologie/exchange/json_text.h"

#include <cstdio>
#include <cstring>

#include "ontologie/exchange/utf8.h"

namespace ontologie::exchange {

void append_json_string(std::string& out, std::string_view text) {
  out += '"';
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = text[i];
    const std::size_t length = utf8_sequence_length(text, i);
    char escape[8];
    if (length == 0) {
      std::snprintf(escape, sizeof escape, "\\udc%02x", c);
      out += escape;
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      // The short escapes where JSON has them, as the JSON library writes.
      const char* shorts = "\b\f\n\r\t";
      const char* names = "bfnrt";
      const char* at = c != 0 ? std::strchr(shorts, c) : nullptr;
      if (at != nullptr) {
        out += '\\';
        out += names[at - shorts];
      } else {
        std::snprintf(escape, sizeof escape, "\\u%04x", c);
        out += escape;
      }
    } else {
      out.append(text.substr(i, length));
    }
    // Only the bad byte itself is passed over, so a valid sequence right behind it is still kept
    // whole.
    i += length == 0 ? 1 : length;
  }
  out += '"';
}

}  // namespace ontologie::exchange
