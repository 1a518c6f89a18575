// import: adds (or replaces) the ontology from a file, after checking that
// every term and relation in it could have been stored by the layout's own
// program.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>

#include "cli/commands.h"
#include "ontologie/exchange/formats.h"
#include "ontologie/exchange/storable.h"
#include "ontologie/import_writer.h"

namespace ontologie {
namespace {

struct ImportOptions {
  std::string format;
  bool replace = false;
  bool dry_run = false;
  std::string file;
};

exchange::Format chosen_format(const ImportOptions& options) {
  if (!options.format.empty()) return *exchange::format_named(options.format);
  return exchange::format_of_path(options.file).value_or(exchange::Format::TURTLE);
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

bool is_rdf(exchange::Format format) {
  return format == exchange::Format::TURTLE || format == exchange::Format::NTRIPLES;
}

// Standard input copied into a temporary file, so that it can be read twice.
File spooled_stdin() {
  File copy(std::tmpfile());
  if (!copy) throw Failure::bad_input("standard input", 0, std::strerror(errno));
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, stdin)) > 0) std::fwrite(buf, 1, n, copy.get());
  if (std::ferror(stdin) || std::fflush(copy.get()) != 0)
    throw Failure::bad_input("standard input", 0, std::strerror(errno));
  std::rewind(copy.get());
  return copy;
}

// The input, open at its start.
File open_input(const ImportOptions& options, const std::string& name) {
  File in(options.file == "-" ? spooled_stdin().release() : std::fopen(options.file.c_str(), "rb"));
  if (!in) throw Failure::bad_input(name, 0, std::strerror(errno));
  return in;
}

exchange::Document read_from(std::FILE* in, const std::string& name, exchange::Format format,
                             bool lines) {
  try {
    exchange::Document doc = exchange::read_document(format, in, lines);
    if (std::ferror(in)) throw Failure::bad_input(name, 0, std::strerror(errno));
    return doc;
  } catch (const exchange::InputError& e) {
    throw Failure::bad_input(name, e.line(), e.what());
  }
}

exchange::StoreRules rules_of(const Layout& layout) {
  return {layout.max_term_length, layout.uppercase, layout.empty_term, layout.self_relations};
}

// Lists every item the layout cannot store, then fails; nothing is written.
// The RDF syntaxes are first read without lines, which is faster, and read
// again for the lines only when something is refused.
void refuse_unstorable(const std::string& name, std::FILE* in, exchange::Format format,
                       const Layout& layout, const exchange::Document& doc) {
  std::vector<exchange::Problem> problems = exchange::unstorable(doc, rules_of(layout));
  if (problems.empty()) return;
  if (is_rdf(format)) {
    std::rewind(in);
    problems = exchange::unstorable(read_from(in, name, format, true), rules_of(layout));
  }
  for (const exchange::Problem& p : problems)
    std::cerr << "ontologie: " << name << ':' << p.line << ": " << p.message << '\n';
  throw Failure::bad_input(name, 0,
                           std::to_string(problems.size()) + " items cannot be stored in the " +
                               layout.name + " layout; nothing was written");
}

int run_import(const ImportOptions& options, Context& ctx) {
  const exchange::Format format = chosen_format(options);
  if (!exchange::readable(format))
    throw Failure::usage(std::string("--format ") + exchange::format_name(format) +
                         " cannot be imported");
  const std::string name = options.file == "-" ? "standard input" : options.file;
  File in = open_input(options, name);
  int first = std::fgetc(in.get());
  if (first == EOF) throw Failure::bad_input(name, 0, "the file is empty");
  std::ungetc(first, in.get());
  exchange::Document doc = read_from(in.get(), name, format, !is_rdf(format));
  const Layout& layout = ctx.layout();
  refuse_unstorable(name, in.get(), format, layout, doc);
  exchange::Progress progress(std::cerr, ctx.progress_wanted() && !options.dry_run,
                              "rows imported");
  ImportPlan plan =
      import_document(ctx.db(), layout, doc, options.replace, options.dry_run, progress);
  std::ostream& out = ctx.out();
  out << (options.dry_run ? "would remove " : "removed ") << plan.removed_terms << " terms and "
      << plan.removed_relations << " relations, " << (options.dry_run ? "would add " : "added ")
      << plan.new_terms << " terms and " << plan.new_relations << " relations\n";
  return EXIT_OK;
}

}  // namespace

CommandAction add_import(CLI::App& command) {
  auto options = std::make_shared<ImportOptions>();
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
