// import: adds (or replaces) the ontology from a file or standard input.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>

#include "cli/commands.h"
#include "ontologie/queries.h"

namespace ontologie::cli {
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

// Standard input copied into a temporary file, so that it can be read twice.
File spooled_stdin() {
  File copy(std::tmpfile());
  if (!copy) throw Error::in_file("standard input", 0, std::strerror(errno));
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, stdin)) > 0) std::fwrite(buf, 1, n, copy.get());
  if (std::ferror(stdin) || std::fflush(copy.get()) != 0)
    throw Error::in_file("standard input", 0, std::strerror(errno));
  std::rewind(copy.get());
  return copy;
}

// The input, open at its start.
File open_input(const ImportOptions& options, const std::string& name) {
  File in(options.file == "-" ? spooled_stdin().release() : std::fopen(options.file.c_str(), "rb"));
  if (!in) throw Error::in_file(name, 0, std::strerror(errno));
  return in;
}

int run_import(const ImportOptions& options, Context& ctx) {
  const exchange::Format format = chosen_format(options);
  check_importable(format);
  const std::string name = options.file == "-" ? "standard input" : options.file;
  File in = open_input(options, name);
  exchange::Document doc = read_import(in.get(), name, format);
  const Layout& layout = ctx.layout();
  check_storable(doc, in.get(), name, format, layout);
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

}  // namespace ontologie::cli
