// import: adds (or replaces) the ontology from a file or standard input.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>

#include "cli/commands.h"
#include "ontologie/exchange/text_quote.h"
#include "ontologie/queries.h"

namespace ontologie::cli {
namespace {

struct ImportOptions {
  std::string format;
  bool replace = false;
  bool dry_run = false;
  bool skip_invalid = false;
  std::string file;
};

// What import ends with when it left out items: like check's findings, so
// that a script notices.
constexpr int kExitSkipped = EXIT_NOT_FOUND;

exchange::Format chosen_format(const ImportOptions& options) {
  if (!options.format.empty()) return *exchange::format_named(options.format);
  std::optional<exchange::Format> by_name = exchange::format_of_path(options.file);
  if (by_name && !exchange::readable(*by_name))
    throw Error(ErrorKind::bad_input,
                options.file +
                    ": a Graphviz drawing cannot be imported; import reads turtle, ntriples, csv "
                    "or json, known by the file's extension or --format");
  return by_name.value_or(exchange::Format::TURTLE);
}

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f != stdin) std::fclose(f);
  }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The input, open at its start. Standard input is read once, as it comes,
// so that an endless one is refused rather than copied.
File open_input(const ImportOptions& options, const std::string& name) {
  if (options.file == "-") return File(stdin);
  File in(std::fopen(options.file.c_str(), "rb"));
  if (!in) throw Error::in_file(name, 0, std::strerror(errno));
  struct stat about;
  if (fstat(fileno(in.get()), &about) == 0 && S_ISDIR(about.st_mode))
    throw Error::in_file(name, 0, "is a directory; import reads a file");
  return in;
}

int run_import(const ImportOptions& options, Context& ctx) {
  const exchange::Format format = chosen_format(options);
  check_importable(format);
  const std::string name = options.file == "-" ? "standard input" : options.file;
  File in = open_input(options, name);
  const ImportSource source{in.get(), name, format, !options.format.empty(), options.file != "-"};
  exchange::Document doc = read_import(source);
  const Layout& layout = ctx.layout();
  const std::vector<std::string> skipped =
      check_storable(doc, source, layout, options.skip_invalid);
  for (const exchange::Warning& w : doc.warnings)
    std::cerr << "ontologie: " << name << ':' << w.line << ": warning: " << w.message << '\n';
  for (const std::string& line : skipped) std::cerr << "ontologie: " << line << '\n';
  exchange::Progress progress(std::cerr, ctx.progress_wanted() && !options.dry_run,
                              "rows imported");
  ChangeNote note;
  note.kind = ChangeKind::import;
  note.source = name;
  ImportPlan plan =
      import_document(ctx.db(), layout, doc, options.replace, options.dry_run, progress, note);
  std::ostream& out = ctx.out();
  out << (options.dry_run ? "would remove " : "removed ")
      << exchange::counted(plan.removed_terms, "term") << " and "
      << exchange::counted(plan.removed_relations, "relation") << ", "
      << (options.dry_run ? "would add " : "added ") << exchange::counted(plan.new_terms, "term")
      << " and " << exchange::counted(plan.new_relations, "relation") << '\n';
  if (skipped.empty()) return EXIT_OK;
  out.flush();
  std::cerr << "ontologie: " << name << ": " << exchange::counted(skipped.size(), "item")
            << " that the " << layout.name << " layout cannot store left out\n";
  return kExitSkipped;
}

}  // namespace

CommandAction add_import(CLI::App& command) {
  auto options = std::make_shared<ImportOptions>();
  command
      .add_option("--format", options->format,
                  "turtle, ntriples, csv or json (default: by the file's extension, else turtle)")
      ->check(CLI::IsMember({"turtle", "ntriples", "csv", "json"}));
  command.add_flag("--replace", options->replace, "remove every stored term and relation first");
  command.add_flag("--dry-run", options->dry_run, "check the file and say what would change");
  command.add_flag("--skip-invalid", options->skip_invalid,
                   "store what the layout can, list every item left out, and exit 1");
  command.add_option("FILE", options->file, "the file to read, - for standard input")->required();
  return [options](Context& ctx) { return run_import(*options, ctx); };
}

}  // namespace ontologie::cli
