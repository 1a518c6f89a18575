// Import: a document read from a file, checked against what the layout's
// own program could have stored, then written.
#include <cerrno>
#include <cstring>

#include "ontologie/error.h"
#include "ontologie/exchange/storable.h"
#include "ontologie/exchange/text_quote.h"
#include "ontologie/queries.h"

namespace ontologie {

namespace {

bool is_rdf(exchange::Format format) {
  return format == exchange::Format::TURTLE || format == exchange::Format::NTRIPLES;
}

// Whether the source is read first without lines, and again for them only
// when something is to be said about its items.
bool read_fast(const ImportSource& source) { return is_rdf(source.format) && source.rereadable; }

// For a file read in the format its name implies (or Turtle) that does not
// hold it: what its first byte suggests.
std::string format_hint(const ImportSource& source, int first) {
  if (source.format_given) return "";
  if (first == '{' && source.format != exchange::Format::JSON)
    return " (it looks like JSON: give --format json)";
  if (first == 'k' && source.format != exchange::Format::CSV)
    return " (if it is CSV, give --format csv)";
  return "";
}

exchange::Document read_from(const ImportSource& source, bool lines) {
  const int first = std::fgetc(source.in);
  if (first == EOF) {
    if (std::ferror(source.in)) throw Error::in_file(source.name, 0, std::strerror(errno));
    throw Error::in_file(source.name, 0, "the file is empty");
  }
  std::ungetc(first, source.in);
  try {
    exchange::Document doc = exchange::read_document(source.format, source.in, lines);
    if (std::ferror(source.in)) throw Error::in_file(source.name, 0, std::strerror(errno));
    return doc;
  } catch (const exchange::InputError& e) {
    throw Error::in_file(source.name, e.line(), e.what() + format_hint(source, first));
  }
}

exchange::Document read_again(const ImportSource& source) {
  std::rewind(source.in);
  return read_from(source, true);
}

exchange::StoreRules rules_of(const Layout& layout) {
  return {layout.max_term_length, layout.uppercase, layout.empty_term, layout.self_relations};
}

std::vector<std::string> lines_of(const std::string& name,
                                  const std::vector<exchange::Problem>& problems,
                                  const char* suffix) {
  std::vector<std::string> lines;
  for (const exchange::Problem& p : problems)
    lines.push_back(name + ':' + std::to_string(p.line) + ": " + p.message + suffix);
  return lines;
}

}  // namespace

std::vector<std::string> check_storable(exchange::Document& doc, const ImportSource& source,
                                        const Layout& layout, bool skip_invalid) {
  std::vector<exchange::Problem> problems = exchange::unstorable(doc, rules_of(layout));
  if (read_fast(source) && (!problems.empty() || !doc.warnings.empty())) {
    doc = read_again(source);
    problems = exchange::unstorable(doc, rules_of(layout));
  }
  if (problems.empty()) return {};
  if (skip_invalid)
    return lines_of(source.name, exchange::remove_unstorable(doc, rules_of(layout)), " (skipped)");
  throw Error(ErrorKind::bad_input,
              source.name + ": " + exchange::counted(problems.size(), "item") +
                  " cannot be stored in the " + layout.name +
                  " layout; nothing was written (--skip-invalid stores the rest)",
              lines_of(source.name, problems, ""));
}

void check_importable(exchange::Format format) {
  if (!exchange::readable(format))
    throw Error(ErrorKind::bad_input,
                std::string("--format ") + exchange::format_name(format) + " cannot be imported");
}

exchange::Document read_import(const ImportSource& source) {
  check_importable(source.format);
  if (!read_fast(source)) return read_from(source, true);
  try {
    return read_from(source, false);
  } catch (const Error&) {
    // Read fast, a mistake has no line (serd names none beyond its own).
    return read_again(source);
  }
}

}  // namespace ontologie
