// Follows Turtle (and N-Triples) byte by byte in front of the RDF reader,
// telling IRIs, strings, comments and the rest apart just well enough to
// refuse what the reader cannot bear: blank nodes and collections nested
// deeper than limits::kNesting (it recurses once per level) and tokens
// longer than limits::kTokenBytes (it holds a token whole).
#ifndef ONTOLOGIE_EXCHANGE_TURTLE_GUARD_H_
#define ONTOLOGIE_EXCHANGE_TURTLE_GUARD_H_

#include <cstddef>

namespace ontologie::exchange {

class TurtleGuard {
 public:
  // The reason to refuse the next byte `c`, or nullptr.
  const char* see(unsigned char c);

  // Whether the bytes seen so far end inside an IRI (between < and >).
  bool inside_iri() const { return mode_ == Mode::IRI; }

 private:
  enum class Mode { NAME, IRI, COMMENT, OPENING, SHORT_STRING, LONG_STRING };

  const char* name_byte(unsigned char c);
  const char* string_byte(unsigned char c);
  const char* grow_token();

  Mode mode_ = Mode::NAME;
  unsigned char quote_ = 0;  // the quote of the string being read
  int quotes_ = 0;           // quotes opening, or closing a long string, so far
  bool escaped_ = false;     // the byte before was a backslash
  unsigned depth_ = 0;
  std::size_t token_ = 0;
};

}  // namespace ontologie::exchange

#endif  // ONTOLOGIE_EXCHANGE_TURTLE_GUARD_H_
