// How a term's bytes appear to a reader: in a page, in a link, in JSON and
// in the log. Terms may hold anything that was written straight into the
// tables, so none of these may trust them.
#ifndef ONTOLOGIE_WEB_TEXT_DISPLAY_H_
#define ONTOLOGIE_WEB_TEXT_DISPLAY_H_

#include <string>
#include <string_view>

#include "ontologie/exchange/iri.h"

namespace web {

// Path segments and query values are encoded as the exported IRIs are:
// every byte but ASCII letters, digits and -._~ as %XX, and decoded back
// with a '%' not followed by two hex digits standing for itself.
using ontologie::exchange::percent_decode;
using ontologie::exchange::percent_encode;

// text as valid UTF-8 that shows every byte: control characters as their
// symbols of the U+2400 block, bytes that are not UTF-8 as \xNN. HTML
// escaping is left to the templates.
std::string visible(std::string_view text);

// text for one log line: bytes outside printable ASCII as \xNN, cut to
// max_bytes.
std::string loggable(std::string_view text, std::size_t max_bytes);

}  // namespace web

#endif  // ONTOLOGIE_WEB_TEXT_DISPLAY_H_
