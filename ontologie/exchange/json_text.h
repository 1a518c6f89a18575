// JSON text that keeps a term's exact bytes. A term may hold bytes that are
// not UTF-8 (the tables take whatever is written into them), which a JSON
// string cannot hold as they are. Valid UTF-8 is written as itself, as the
// JSON library writes it; each byte that is not part of valid UTF-8 is
// written as the lone surrogate escape \udc80 to \udcff (byte 0x80 to
// 0xff), which no valid UTF-8 text can contain, so that a reader tells the
// two apart and gets the bytes back (Python:
// json.loads(reply)["term"].encode("utf-8", "surrogateescape")).
#ifndef ONTOLOGIE_EXCHANGE_JSON_TEXT_H_
#define ONTOLOGIE_EXCHANGE_JSON_TEXT_H_

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace ontologie::exchange {

// Appends text as a JSON string, quotes included.
void append_json_string(std::string& out, std::string_view text);

// Appends value compactly, as dump() would, each string (and member name)
// written by append_json_string. Json is nlohmann::json or ordered_json.
template <typename Json>
void append_json(std::string& out, const Json& value) {
  switch (value.type()) {
    case nlohmann::detail::value_t::object: {
      out += '{';
      bool first = true;
      for (auto it = value.begin(); it != value.end(); ++it) {
        if (!first) out += ',';
        first = false;
        append_json_string(out, it.key());
        out += ':';
        append_json(out, it.value());
      }
      out += '}';
      return;
    }
    case nlohmann::detail::value_t::array: {
      out += '[';
      bool first = true;
      for (const auto& item : value) {
        if (!first) out += ',';
        first = false;
        append_json(out, item);
      }
      out += ']';
      return;
    }
    case nlohmann::detail::value_t::string:
      append_json_string(out, value.template get_ref<const std::string&>());
      return;
    default:
      out += value.dump();
  }
}

template <typename Json>
std::string json_text(const Json& value) {
  std::string out;
  append_json(out, value);
  return out;
}

}  // namespace ontologie::exchange

#endif  // ONTOLOGIE_EXCHANGE_JSON_TEXT_H_
