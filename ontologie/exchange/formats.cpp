/*
 * Looks formats up in one constant table, by name and by extension, and picks the writer or reader
 * for each. Lookups take the first matching row, so no two rows may share a name or an extension.
 * The switches in make_writer and read_document stand apart from the table: a new Format needs a
 * row here, a case in each switch, and an answer from readable that agrees with read_document.
 */
#include "ontologie/exchange/formats.h"

#include <stdexcept>

#include "ontologie/exchange/csv.h"
#include "ontologie/exchange/dot.h"
#include "ontologie/exchange/json.h"
#include "ontologie/exchange/skos_reader.h"
#include "ontologie/exchange/skos_writer.h"

namespace ontologie::exchange {
namespace {

struct FormatEntry {
  Format format;
  const char* name;
  // An unused slot is nullptr, which format_of_path skips.
  const char* extensions[2];
};

const FormatEntry kFormats[] = {
    {Format::TURTLE, "turtle", {".ttl", nullptr}}, {Format::NTRIPLES, "ntriples", {".nt", nullptr}},
    {Format::CSV, "csv", {".csv", nullptr}},       {Format::JSON, "json", {".json", nullptr}},
    {Format::DOT, "dot", {".dot", ".gv"}},
};

// The length test comes first because the subtraction would wrap for a text shorter than the
// suffix. Case counts: "kb.TTL" does not end with ".ttl".
bool ends_with(const std::string& text, const char* suffix) {
  std::string s(suffix);
  return text.size() >= s.size() && text.compare(text.size() - s.size(), s.size(), s) == 0;
}

}  // namespace

std::optional<Format> format_named(const std::string& name) {
  for (const FormatEntry& entry : kFormats)
    if (name == entry.name) return entry.format;
  return std::nullopt;
}

const char* format_name(Format format) {
  for (const FormatEntry& entry : kFormats)
    if (entry.format == format) return entry.name;
  return "";
}

std::optional<Format> format_of_path(const std::string& path) {
  for (const FormatEntry& entry : kFormats)
    for (const char* extension : entry.extensions)
      if (extension && ends_with(path, extension)) return entry.format;
  return std::nullopt;
}

std::unique_ptr<ConceptSink> make_writer(Format format, const std::string& base_uri,
                                         std::ostream& out) {
  // Only the RDF writers take base_uri. The CSV and DOT writers hold a reference to out, so it
  // must outlive them.
  switch (format) {
    case Format::TURTLE:
      return std::make_unique<SkosWriter>(RdfSyntax::TURTLE, base_uri, out);
    case Format::NTRIPLES:
      return std::make_unique<SkosWriter>(RdfSyntax::NTRIPLES, base_uri, out);
    case Format::CSV:
      return std::make_unique<CsvWriter>(out);
    case Format::JSON:
      return std::make_unique<JsonWriter>(out);
    case Format::DOT:
      return std::make_unique<DotWriter>(out);
  }
  throw std::logic_error("no writer for this format");
}

bool readable(Format format) { return format != Format::DOT; }

Document read_document(Format format, std::FILE* in, bool lines) {
  switch (format) {
    case Format::TURTLE:
      return read_skos(RdfSyntax::TURTLE, in, lines);
    case Format::NTRIPLES:
      return read_skos(RdfSyntax::NTRIPLES, in, lines);
    case Format::CSV:
      return read_csv(in);
    case Format::JSON:
      return read_json(in);
    case Format::DOT:
      // DOT leaves the switch for the logic_error below, which is not an InputError: callers can
      // ask readable first.
      break;
  }
  throw std::logic_error("import does not read this format");
}

}  // namespace ontologie::exchange
