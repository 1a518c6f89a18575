// import: adds (or replaces) the ontology from a file or standard input.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>

#include "cli/commands.h"
#include "cli/diff_output.h"
#include "cli/import_source.h"
#include "cli/report.h"
#include "ontologie/diff.h"
#include "ontologie/exchange/text_quote.h"
#include "ontologie/queries.h"

namespace ontologie::cli {
namespace {

// The parser fills these after add_import has returned. An empty format leaves the choice to
// open_source. replace and sync are never both true, since their flags exclude each other; with
// neither, nothing stored is cleared first.
struct ImportOptions {
  std::string format;
  bool replace = false;
  bool sync = false;
  bool dry_run = false;
  bool skip_invalid = false;
  std::string file;
};

// What import ends with when it left out items: like check's findings, so
// that a script notices.
constexpr int kExitSkipped = EXIT_NOT_FOUND;

// Reads and checks the whole document before the one call that can change the ontology:
// sync_document for --sync, import_document otherwise. Both yield an ImportPlan, from which the
// summary is printed. Failures are thrown; the return value only tells a complete import from one
// that left items out.
int run_import(const ImportOptions& options, Context& ctx) {
  // opened owns the stream that source points to, and source and name are references into it, so
  // it has to outlive them all.
  OpenedSource opened = open_source(options.file, options.format);
  const ImportSource& source = opened.source;
  const std::string& name = source.name;
  exchange::Document doc = read_import(source);
  const Layout& layout = ctx.layout();
  const std::vector<std::string> skipped =
      check_storable(doc, source, layout, options.skip_invalid);
  for (const exchange::Warning& w : doc.warnings)
    report(name + ':' + std::to_string(w.line) + ": warning: " + w.message);
  for (const std::string& line : skipped) report(line);
  // A dry run stores no rows and so shows no progress. Only import_document is given this object;
  // a sync runs without it.
  exchange::Progress progress(std::cerr, ctx.progress_wanted() && !options.dry_run,
                              "rows imported");
  ChangeNote note;
  note.kind = options.sync ? ChangeKind::sync : ChangeKind::import;
  note.source = name;
  ImportPlan plan;
  if (options.sync) {
    SyncResult synced = sync_document(ctx.db(), layout, doc, options.dry_run, note);
    plan = synced.plan;
    if (options.dry_run) print_diff(ctx.out(), synced.diff, false);
  } else {
    plan = import_document(ctx.db(), layout, doc, options.replace, options.dry_run, progress, note);
  }
  std::ostream& out = ctx.out();
  // A dry run of --sync has already printed its difference, which takes the place of this summary.
  if (!(options.sync && options.dry_run))
    out << (options.dry_run ? "would remove " : "removed ")
        << exchange::counted(plan.removed_terms, "term") << " and "
        << exchange::counted(plan.removed_relations, "relation") << ", "
        << (options.dry_run ? "would add " : "added ") << exchange::counted(plan.new_terms, "term")
        << " and " << exchange::counted(plan.new_relations, "relation") << '\n';
  if (skipped.empty()) return EXIT_OK;
  // Flushing first puts the summary ahead of the message on standard error when both go to the
  // same terminal.
  out.flush();
  report(name + ": " + exchange::counted(skipped.size(), "item") + " that the " + layout.name +
         " layout cannot store left out");
  return kExitSkipped;
}

}  // namespace

// The parser writes into options, and the action reads them, after this function has returned; the
// pointer held by the returned lambda keeps them alive.
CommandAction add_import(CLI::App& command) {
  auto options = std::make_shared<ImportOptions>();
  command
      .add_option("--format", options->format,
                  "turtle, ntriples, csv or json (default: by the file's extension, else turtle)")
      ->check(CLI::IsMember({"turtle", "ntriples", "csv", "json"}));
  CLI::Option* replace = command.add_flag("--replace", options->replace,
                                          "remove every stored term and relation first");
  command
      .add_flag("--sync", options->sync,
                "make the stored ontology equal to the file, writing only the differences")
      ->excludes(replace);
  command.add_flag("--dry-run", options->dry_run,
                   "check the file and say what would change (with --sync: the difference, as "
                   "diff prints it)");
  command.add_flag("--skip-invalid", options->skip_invalid,
                   "store what the layout can, list every item left out, and exit 1");
  command.add_option("FILE", options->file, "the file to read, - for standard input")->required();
  return [options](Context& ctx) { return run_import(*options, ctx); };
}

}  // namespace ontologie::cli
