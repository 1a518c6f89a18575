// The file formats of export and import, by name and by file extension.
#ifndef ONTOLOGIE_EXCHANGE_FORMATS_H_
#define ONTOLOGIE_EXCHANGE_FORMATS_H_

#include <cstdio>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "ontologie/exchange/model.h"

namespace ontologie::exchange {

enum class Format { TURTLE, NTRIPLES, CSV, JSON, DOT };

// "turtle", "ntriples", "csv", "json", "dot"; nothing for another name.
std::optional<Format> format_named(const std::string& name);
const char* format_name(Format format);

// The format a file name's extension implies (.ttl, .nt, .csv, .json,
// .dot, .gv), or nothing.
std::optional<Format> format_of_path(const std::string& path);

// A writer of `format` onto `out`; the RDF syntaxes name the terms under
// `base_uri` (iri.h).
std::unique_ptr<ConceptSink> make_writer(Format format, const std::string& base_uri,
                                         std::ostream& out);

// Whether import reads the format (every one but DOT).
bool readable(Format format);

// Reads a whole document in `format`; throws InputError. Without `lines`,
// the RDF syntaxes leave the items' lines 0 and read faster.
Document read_document(Format format, std::FILE* in, bool lines = true);

}  // namespace ontologie::exchange

#endif  // ONTOLOGIE_EXCHANGE_FORMATS_H_
