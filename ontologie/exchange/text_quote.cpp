#include "ontologie/exchange/text_quote.h"

#include <cstdio>

#include "ontologie/exchange/input_limits.h"

namespace ontologie::exchange {

namespace {

void append_escaped(std::string& out, std::string_view text, bool quotes) {
  for (unsigned char c : text) {
    if (quotes && (c == '"' || c == '\\')) {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 32 || c > 126) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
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
