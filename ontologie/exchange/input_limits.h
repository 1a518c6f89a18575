// The most that an import reads in one piece. Each is far above what a
// storable term needs (a term is at most 78 letters and digits, so its
// line, token and text are well below a kilobyte in every format), so that
// no real vocabulary meets them, and low enough that a hostile or broken
// file is refused after a few megabytes of memory.
#ifndef ONTOLOGIE_EXCHANGE_INPUT_LIMITS_H_
#define ONTOLOGIE_EXCHANGE_INPUT_LIMITS_H_

#include <cstddef>

namespace ontologie::exchange::limits {

// Bytes of one line of a CSV, N-Triples or Turtle file. JSON has no line
// limit: a compact document is one line, and its strings are bounded below.
inline constexpr std::size_t kLineBytes = 1 << 20;

// Bytes of one token in the file: an IRI, a quoted string, a name, a
// field. Comments and definitions of real vocabularies stay far below it.
inline constexpr std::size_t kTokenBytes = 64 << 10;

// Bytes of one term's text, once decoded.
inline constexpr std::size_t kTermBytes = 4096;

// Blank nodes and collections nested in Turtle. The reader recurses once
// per level, so a deeper file would exhaust the stack; real vocabularies
// nest a handful of levels.
inline constexpr unsigned kNesting = 1000;

// Texts from the file echoed in a message are cut to this many bytes (a
// storable term is always shown whole), followed by their length.
inline constexpr std::size_t kEchoBytes = 80;

}  // namespace ontologie::exchange::limits

#endif  // ONTOLOGIE_EXCHANGE_INPUT_LIMITS_H_
