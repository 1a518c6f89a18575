// A term text as messages show it: between double quotes, with quotes,
// backslashes and each byte that is not printable UTF-8 (control bytes,
// stray bytes, C1 controls, the marks that turn or break a line) as \xNN,
// so that an empty or a strange term is still visible and no byte of it
// drives the terminal. A long text is cut to its first bytes and
// its length, so that a message stays a line.
#ifndef ONTOLOGIE_EXCHANGE_TEXT_QUOTE_H_
#define ONTOLOGIE_EXCHANGE_TEXT_QUOTE_H_

#include <string>
#include <string_view>

namespace ontologie::exchange {

// "text", or "first bytes..." (N bytes) beyond limits::kEchoBytes.
std::string quoted(std::string_view text);

// text with each byte that is not printable UTF-8 as \xNN, for a message
// that holds bytes from a file, a term or the command line; nothing else is
// changed, and nothing is cut.
std::string escaped(std::string_view text);

// "1 term", "2 terms": a count and its noun, which takes an "s" unless the
// count is 1.
std::string counted(unsigned long long count, const char* noun);

}  // namespace ontologie::exchange

#endif  // ONTOLOGIE_EXCHANGE_TEXT_QUOTE_H_
