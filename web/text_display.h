// How a term's bytes appear to a reader: in a page, in a link, in JSON and
// in the log. Terms may hold anything that was written straight into the
// tables, so none of these may trust them.
#ifndef ONTOLOGIE_WEB_TEXT_DISPLAY_H_
#define ONTOLOGIE_WEB_TEXT_DISPLAY_H_

#include <string>
#include <string_view>
#include <vector>

#include "ontologie/exchange/iri.h"

namespace web {

// Path segments and query values are encoded as the exported IRIs are:
// every byte but ASCII letters, digits and -._~ as %XX, and decoded back
// with a '%' not followed by two hex digits standing for itself.
// A term in a path is one segment as its address has it (iri.h): the
// same encoding, and a tilde more for the few texts that no client would
// keep as they are.
using ontologie::exchange::percent_decode;
using ontologie::exchange::percent_encode;
using ontologie::exchange::segment_term;
using ontologie::exchange::term_segment;

// A piece of a term as a reader sees it: a run of text shown as it is, or
// one byte that cannot be (a control character, or a byte that is not
// UTF-8) spelled as \xNN, which pages set apart from the text around it so
// that it cannot be taken for those four characters typed.
struct VisiblePiece {
  std::string text;
  bool escaped = false;
};
std::vector<VisiblePiece> visible_pieces(std::string_view text);

// The pieces joined: valid UTF-8 that shows every byte with glyphs every
// font has. HTML escaping is left to the templates.
std::string visible(std::string_view text);

// text for one log line: bytes outside printable ASCII as \xNN, cut to
// max_bytes.
std::string loggable(std::string_view text, std::size_t max_bytes);

}  // namespace web

#endif  // ONTOLOGIE_WEB_TEXT_DISPLAY_H_
