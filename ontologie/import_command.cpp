// import: adds (or replaces) the ontology from a file, after checking that
// every term and relation in it could have been stored by the layout's own
// program.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>

#include "ontologie/commands.h"
#include "ontologie/exchange/formats.h"
#include "ontologie/exchange/storable.h"
#include "ontologie/import_writer.h"

namespace ontologie {
namespace {

// Filled by the command-line parser after add_import has returned, and read only when the command
// runs.
struct ImportOptions {
  std::string format;
  bool replace = false;
  bool dry_run = false;
  std::string file;
};

// A given format wins over the file's extension, and Turtle is the fallback. The result of
// format_named is dereferenced untested, so every name the option's check admits must be one it
// knows.
exchange::Format chosen_format(const ImportOptions& options) {
  if (!options.format.empty()) return *exchange::format_named(options.format);
  return exchange::format_of_path(options.file).value_or(exchange::Format::TURTLE);
}

// Standard input belongs to the process and stays open; a file opened here is closed on every way
// out, exceptions included.
struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f != stdin) std::fclose(f);
  }
};

// The whole document, or a Failure naming the file and the line.
exchange::Document read_file(const ImportOptions& options, exchange::Format format) {
  const bool from_stdin = options.file == "-";
  const std::string name = from_stdin ? "standard input" : options.file;
  std::unique_ptr<std::FILE, FileCloser> in(from_stdin ? stdin
                                                       : std::fopen(options.file.c_str(), "rb"));
  if (!in) throw Failure::bad_input(name, 0, std::strerror(errno));
  // One byte is read ahead to tell an empty file from a malformed one, then pushed back so that
  // the reader sees the whole input.
  int first = std::fgetc(in.get());
  if (first == EOF) throw Failure::bad_input(name, 0, "the file is empty");
  std::ungetc(first, in.get());
  try {
    exchange::Document doc = exchange::read_document(format, in.get());
    // A read error can look like an early end of file, so a document that parsed is still dropped
    // if the stream reports one.
    if (std::ferror(in.get())) throw Failure::bad_input(name, 0, std::strerror(errno));
    return doc;
  } catch (const exchange::InputError& e) {
    throw Failure::bad_input(name, e.line(), e.what());
  }
}

// The values are matched by position, so their order must follow the fields of StoreRules.
exchange::StoreRules rules_of(const Layout& layout) {
  return {layout.max_term_length, layout.uppercase, layout.empty_term, layout.self_relations};
}

// Lists every item the layout cannot store, then fails; nothing is written.
void refuse_unstorable(const ImportOptions& options, const Layout& layout,
                       const exchange::Document& doc) {
  std::vector<exchange::Problem> problems = exchange::unstorable(doc, rules_of(layout));
  if (problems.empty()) return;
  const std::string name = options.file == "-" ? "standard input" : options.file;
  // Every problem gets its own line before the exception, which carries only the count.
  for (const exchange::Problem& p : problems)
    std::cerr << "ontologie: " << name << ':' << p.line << ": " << p.message << '\n';
  throw Failure::bad_input(name, 0,
                           std::to_string(problems.size()) + " items cannot be stored in the " +
                               layout.name + " layout; nothing was written");
}

// The order matters: the format, the file and the items are checked before import_document is
// called, so a refusal at any of these steps leaves the tables untouched.
int run_import(const ImportOptions& options, Context& ctx) {
  const exchange::Format format = chosen_format(options);
  if (!exchange::readable(format))
    throw Failure::usage(std::string("--format ") + exchange::format_name(format) +
                         " cannot be imported");
  exchange::Document doc = read_file(options, format);
  const Layout& layout = ctx.layout();
  refuse_unstorable(options, layout, doc);
  // A dry run adds no rows, so it has no progress to show.
  exchange::Progress progress(std::cerr, ctx.progress_wanted() && !options.dry_run,
                              "rows imported");
  ImportPlan plan =
      import_document(ctx.db(), layout, doc, options.replace, options.dry_run, progress);
  std::ostream& out = ctx.out();
  // Both kinds of run print the same counts from the plan; only the verbs differ.
  out << (options.dry_run ? "would remove " : "removed ") << plan.removed_terms << " terms and "
      << plan.removed_relations << " relations, " << (options.dry_run ? "would add " : "added ")
      << plan.new_terms << " terms and " << plan.new_relations << " relations\n";
  return EXIT_OK;
}

}  // namespace

// The parser keeps pointers into options and the returned action runs later, so the action shares
// ownership to keep them alive after this function returns.
CommandAction add_import(CLI::App& command) {
  auto options = std::make_shared<ImportOptions>();
  // Passing this check means only that the name is known; run_import then asks whether that format
  // can be read.
  command
      .add_option("--format", options->format,
                  "turtle, ntriples, csv or json (default: by the file's extension, else turtle)")
      ->check(CLI::IsMember({"turtle", "ntriples", "csv", "json", "dot"}));
  command.add_flag("--replace", options->replace, "remove every stored term and relation first");
  command.add_flag("--dry-run", options->dry_run, "check the file and say what would change");
  command.add_option("FILE", options->file, "the file to read, - for standard input")->required();
  return [options](Context& ctx) { return run_import(*options, ctx); };
}

}  // namespace ontologie
