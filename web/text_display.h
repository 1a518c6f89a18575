// How a term's bytes appear to a reader: in a page, in a link, in JSON and
// in the log. Terms may hold anything that was written straight into the
// tables, so none of these may trust them.
#ifndef ONTOLOGIE_WEB_TEXT_DISPLAY_H_
#define ONTOLOGIE_WEB_TEXT_DISPLAY_H_

#include <string>
#include <string_view>

namespace web {

// text as valid UTF-8 that shows every byte: control characters as their
// symbols of the U+2400 block, bytes that are not UTF-8 as \xNN. HTML
// escaping is left to the templates.
std::string visible(std::string_view text);

// text with every byte but ASCII letters, digits and -._~ as %XX, for a
// path segment or a query value.
std::string percent_encode(std::string_view text);

// The bytes that %XX stand for; a '%' not followed by two hex digits
// stands for itself, as does '+'.
std::string percent_decode(std::string_view text);

// text for one log line: bytes outside printable ASCII as \xNN, cut to
// max_bytes.
std::string loggable(std::string_view text, std::size_t max_bytes);

}  // namespace web

#endif  // ONTOLOGIE_WEB_TEXT_DISPLAY_H_
