// A term text as messages show it: between double quotes, with quotes,
// backslashes and control or non-ASCII bytes escaped, so that an empty or a
// strange term is still visible.
#ifndef ONTOLOGIE_EXCHANGE_TEXT_QUOTE_H_
#define ONTOLOGIE_EXCHANGE_TEXT_QUOTE_H_

#include <string>

namespace ontologie::exchange {

std::string quoted(const std::string& text);

}  // namespace ontologie::exchange

#endif  // ONTOLOGIE_EXCHANGE_TEXT_QUOTE_H_
