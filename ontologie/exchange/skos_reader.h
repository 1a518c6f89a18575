// Reads a SKOS concept scheme in Turtle or N-Triples. A concept is anything
// typed skos:Concept, labelled with skos:prefLabel, or named by skos:broader,
// skos:narrower or the top-concept links; its term is its skos:prefLabel,
// else the decoded last segment of its IRI. Each skos:broader and
// skos:narrower link becomes one relation. Everything else is ignored.
#ifndef ONTOLOGIE_EXCHANGE_SKOS_READER_H_
#define ONTOLOGIE_EXCHANGE_SKOS_READER_H_

#include <cstdio>

#include "ontologie/exchange/model.h"
#include "ontologie/exchange/skos_writer.h"

namespace ontologie::exchange {

// Reads all of `in`. Throws InputError naming the line of the first syntax
// error. With `lines`, the lines of terms and relations are those of the
// statements that named them (where the statement ends); without, they are
// 0 and the reading is faster (serd then reads a page at a time, not byte
// by byte).
Document read_skos(RdfSyntax syntax, std::FILE* in, bool lines);

}  // namespace ontologie::exchange

#endif  // ONTOLOGIE_EXCHANGE_SKOS_READER_H_
