// Import: a document read from a file, checked against what the layout's
// own program could have stored, then written.
#include <cerrno>
#include <cstring>

#include "ontologie/error.h"
#include "ontologie/exchange/storable.h"
#include "ontologie/queries.h"

namespace ontologie {

namespace {

bool is_rdf(exchange::Format format) {
  return format == exchange::Format::TURTLE || format == exchange::Format::NTRIPLES;
}

exchange::Document read_from(std::FILE* in, const std::string& name, exchange::Format format,
                             bool lines) {
  try {
    exchange::Document doc = exchange::read_document(format, in, lines);
    if (std::ferror(in)) throw Error::in_file(name, 0, std::strerror(errno));
    return doc;
  } catch (const exchange::InputError& e) {
    throw Error::in_file(name, e.line(), e.what());
  }
}

exchange::StoreRules rules_of(const Layout& layout) {
  return {layout.max_term_length, layout.uppercase, layout.empty_term, layout.self_relations};
}

}  // namespace

// The RDF syntaxes are first read without lines, which is faster, and read
// again for the lines only when something is refused.
void check_storable(const exchange::Document& doc, std::FILE* in, const std::string& name,
                    exchange::Format format, const Layout& layout) {
  std::vector<exchange::Problem> problems = exchange::unstorable(doc, rules_of(layout));
  if (problems.empty()) return;
  if (is_rdf(format)) {
    std::rewind(in);
    problems = exchange::unstorable(read_from(in, name, format, true), rules_of(layout));
  }
  std::vector<std::string> details;
  for (const exchange::Problem& p : problems)
    details.push_back(name + ':' + std::to_string(p.line) + ": " + p.message);
  throw Error(ErrorKind::bad_input,
              name + ": " + std::to_string(problems.size()) + " items cannot be stored in the " +
                  layout.name + " layout; nothing was written",
              std::move(details));
}

void check_importable(exchange::Format format) {
  if (!exchange::readable(format))
    throw Error(ErrorKind::bad_input,
                std::string("--format ") + exchange::format_name(format) + " cannot be imported");
}

exchange::Document read_import(std::FILE* in, const std::string& name, exchange::Format format) {
  check_importable(format);
  int first = std::fgetc(in);
  if (first == EOF) throw Error::in_file(name, 0, "the file is empty");
  std::ungetc(first, in);
  return read_from(in, name, format, !is_rdf(format));
}

}  // namespace ontologie
