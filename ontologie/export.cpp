// The whole ontology out to a stream in one of the exchange formats.
#include <cstring>

#include "ontologie/error.h"
#include "ontologie/exchange/iri.h"
#include "ontologie/exchange/skos_writer.h"
#include "ontologie/queries.h"

namespace ontologie {

namespace {

// An absolute IRI that can stand between < and > unescaped.
bool usable_base(const std::string& iri) {
  if (!exchange::has_scheme(iri)) return false;
  for (unsigned char c : iri)
    if (c <= ' ' || std::strchr("<>\"{}|^`\\", c)) return false;
  return true;
}

}  // namespace

void check_base(const std::string& iri, const std::string& name) {
  if (!usable_base(iri)) throw Error(ErrorKind::bad_input, name + ": not an absolute IRI: " + iri);
}

StreamCounts export_ontology(Database& db, const Layout& layout, exchange::Format format,
                             const std::string& base_uri, std::ostream& out,
                             const std::string& destination, exchange::Progress& progress) {
  check_base(base_uri);
  auto writer = exchange::make_writer(format, base_uri, out);
  StreamCounts counts = stream_concepts(db, layout, *writer, progress);
  out.flush();
  if (!out)
    throw Error::in_file(destination, 0, "the export could not be written",
                         ErrorKind::output_failed);
  return counts;
}

}  // namespace ontologie
