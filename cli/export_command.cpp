// export: the whole ontology in one of the exchange formats.
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>

#include "cli/commands.h"
#include "ontologie/concept_stream.h"
#include "ontologie/exchange/formats.h"
#include "ontologie/exchange/skos_writer.h"

namespace ontologie {
namespace {

struct ExportOptions {
  std::string format;
  std::string base = exchange::kDefaultBase;
  std::string output;
};

// An absolute IRI that can stand between < and > unescaped.
bool usable_base(const std::string& iri) {
  size_t colon = iri.find(':');
  if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(iri[0])))
    return false;
  for (size_t i = 0; i < colon; ++i)
    if (!std::isalnum(static_cast<unsigned char>(iri[i])) && !std::strchr("+-.", iri[i]))
      return false;
  for (unsigned char c : iri)
    if (c <= ' ' || std::strchr("<>\"{}|^`\\", c)) return false;
  return true;
}

exchange::Format chosen_format(const ExportOptions& options) {
  if (!options.format.empty()) return *exchange::format_named(options.format);
  return exchange::format_of_path(options.output).value_or(exchange::Format::TURTLE);
}

int run_export(const ExportOptions& options, Context& ctx) {
  if (!usable_base(options.base))
    throw Failure::usage("--base: not an absolute IRI: " + options.base);
  const exchange::Format format = chosen_format(options);
  const Layout& layout = ctx.layout();
  std::ofstream file;
  if (!options.output.empty()) {
    file.open(options.output, std::ios::binary | std::ios::trunc);
    if (!file) throw Failure::bad_input(options.output, 0, std::strerror(errno));
  }
  std::ostream& out = options.output.empty() ? ctx.out() : file;
  StreamCounts counts;
  try {
    auto writer = exchange::make_writer(format, options.base, out);
    exchange::Progress progress(std::cerr, ctx.progress_wanted(), "terms exported");
    counts = stream_concepts(ctx.db(), layout, *writer, progress);
    out.flush();
  } catch (...) {
    if (!options.output.empty()) std::remove(options.output.c_str());
    throw;
  }
  if (!out) {
    if (!options.output.empty()) std::remove(options.output.c_str());
    throw Failure::bad_input(options.output.empty() ? "standard output" : options.output, 0,
                             "the export could not be written");
  }
  if (counts.dangling > 0)
    std::cerr << "ontologie: left out " << counts.dangling
              << " relations that name a term which is not stored (see check)\n";
  return EXIT_OK;
}

}  // namespace

CommandAction add_export(CLI::App& command) {
  auto options = std::make_shared<ExportOptions>();
  command.add_option("--format", options->format, "turtle (default), ntriples, csv, json or dot")
      ->check(CLI::IsMember({"turtle", "ntriples", "csv", "json", "dot"}));
  command.add_option("--base", options->base, "IRI of the concept scheme")
      ->type_name("IRI")
      ->capture_default_str();
  command.add_option("-o,--output", options->output, "file to write (default: standard output)")
      ->type_name("FILE");
  return [options](Context& ctx) { return run_export(*options, ctx); };
}

}  // namespace ontologie
