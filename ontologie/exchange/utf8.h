// Whether bytes are UTF-8 text, as every format's terms must be: each
// writer encodes characters, and a stray byte would come back changed.
#ifndef ONTOLOGIE_EXCHANGE_UTF8_H_
#define ONTOLOGIE_EXCHANGE_UTF8_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace ontologie::exchange {

// Well-formed UTF-8: no stray or missing continuation bytes, no overlong
// forms, no surrogates, nothing above U+10FFFF.
bool is_utf8(std::string_view text);

// The length of the well-formed sequence that starts at text[i] (1 for
// ASCII), or 0 when the bytes there are not one.
std::size_t utf8_sequence_length(std::string_view text, std::size_t i);

// text with each byte that begins no well-formed sequence replaced by
// U+FFFD, for a format whose strings hold characters; UTF-8 text stays as
// it is.
std::string utf8_or_replaced(std::string_view text);

}  // namespace ontologie::exchange

#endif  // ONTOLOGIE_EXCHANGE_UTF8_H_
