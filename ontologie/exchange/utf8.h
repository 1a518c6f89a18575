// Whether bytes are UTF-8 text, as every format's terms must be: each
// writer encodes characters, and a stray byte would come back changed.
#ifndef ONTOLOGIE_EXCHANGE_UTF8_H_
#define ONTOLOGIE_EXCHANGE_UTF8_H_

#include <string_view>

namespace ontologie::exchange {

// Well-formed UTF-8: no stray or missing continuation bytes, no overlong
// forms, no surrogates, nothing above U+10FFFF.
bool is_utf8(std::string_view text);

}  // namespace ontologie::exchange

#endif  // ONTOLOGIE_EXCHANGE_UTF8_H_
