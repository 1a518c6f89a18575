// export: the whole ontology in one of the exchange formats, to standard
// output or a file (removed again when the export fails).
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>

#include "cli/commands.h"
#include "cli/report.h"
#include "ontologie/exchange/skos_writer.h"
#include "ontologie/exchange/text_quote.h"
#include "ontologie/queries.h"

namespace ontologie::cli {
namespace {

// An empty string in a field means that its option was not given; the functions below choose the
// default from that.
struct ExportOptions {
  std::string format;
  std::string base;
  std::string base_uri;
  std::string output;
};

// The base URI the terms are named under: --base-uri as given, or --base
// (the scheme's IRI) with a "/", or the default.
std::string chosen_base_uri(const ExportOptions& options) {
  // The two options differ by the slash: --base-uri is used exactly as typed, while --base urn:x
  // gives urn:x/ for the terms. They cannot both be set, since add_export makes one exclude the
  // other.
  if (!options.base_uri.empty()) {
    check_base(options.base_uri, "--base-uri");
    return options.base_uri;
  }
  if (!options.base.empty()) {
    check_base(options.base, "--base");
    return options.base + "/";
  }
  return exchange::kDefaultBaseUri;
}

exchange::Format chosen_format(const ExportOptions& options) {
  // The dereference relies on IsMember in add_export: a name added to that list must be known to
  // format_named too.
  if (!options.format.empty()) return *exchange::format_named(options.format);
  return exchange::format_of_path(options.output).value_or(exchange::Format::TURTLE);
}

int run_export(const ExportOptions& options, Context& ctx) {
  const std::string base_uri = chosen_base_uri(options);
  const exchange::Format format = chosen_format(options);
  // Asked for before the file is opened, since opening with trunc empties a file that is already
  // there. If the layout cannot be found, the old file is left as it was.
  const Layout& layout = ctx.layout();
  std::ofstream file;
  if (!options.output.empty()) {
    file.open(options.output, std::ios::binary | std::ios::trunc);
    if (!file) throw Error::in_file(options.output, 0, std::strerror(errno));
  }
  std::ostream& out = options.output.empty() ? ctx.out() : file;
  StreamCounts counts;
  try {
    exchange::Progress progress(std::cerr, ctx.progress_wanted(), "terms exported");
    counts = export_ontology(ctx.db(), layout, format, base_uri, out,
                             options.output.empty() ? "standard output" : options.output, progress);
  } catch (...) {
    // By now the file has been emptied and may hold part of an export, so it is removed lest it
    // pass for a whole one. The same exception then goes on to the caller.
    if (!options.output.empty()) std::remove(options.output.c_str());
    throw;
  }
  // Relations left out are told on standard error and do not change the status. A single one reads
  // "left out 1 relation that names a term".
  if (counts.dangling > 0)
    report("left out " + exchange::counted(counts.dangling, "relation") +
           (counts.dangling == 1 ? " that names" : " that name") +
           " a term which is not stored (see check)");
  return EXIT_OK;
}

}  // namespace

CommandAction add_export(CLI::App& command) {
  auto options = std::make_shared<ExportOptions>();
  command.add_option("--format", options->format, "turtle (default), ntriples, csv, json or dot")
      ->check(CLI::IsMember({"turtle", "ntriples", "csv", "json", "dot"}));
  auto* base = command
                   .add_option("--base", options->base,
                               "IRI of the concept scheme, the terms under it (default: "
                               "urn:ontologie:kb)")
                   ->type_name("IRI");
  command
      .add_option("--base-uri", options->base_uri,
                  "the terms' IRIs are this followed by the encoded term, as ontologie serve "
                  "--base-uri gives them; the scheme's is this without its final /")
      ->type_name("URI")
      ->excludes(base);
  command.add_option("-o,--output", options->output, "file to write (default: standard output)")
      ->type_name("FILE");
  return [options](Context& ctx) { return run_export(*options, ctx); };
}

}  // namespace ontologie::cli
