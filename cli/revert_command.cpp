// revert: undoes an entry of the record, or returns to one, as a new entry.
#include <memory>

#include "cli/commands.h"
#include "ontologie/change_text.h"
#include "ontologie/revert.h"

namespace ontologie::cli {

namespace {

// 0 stands for an option not given. The parser refuses the two together, so at most one is set.
struct RevertArguments {
  long long entry = 0;
  long long to = 0;
};

}  // namespace

CommandAction add_revert(CLI::App& command) {
  auto arguments = std::make_shared<RevertArguments>();
  CLI::Option* entry =
      command.add_option("ID", arguments->entry, "the entry to undo")->type_name("ID");
  CLI::Option* to =
      command.add_option("--to", arguments->to, "return the ontology to how it was after entry ID")
          ->type_name("ID");
  entry->excludes(to);
  return [arguments](Context& ctx) {
    // Catches a run with neither option as well as an ID of zero or below, which counts as none.
    if (arguments->entry <= 0 && arguments->to <= 0)
      throw Error(ErrorKind::bad_input, "revert: name the entry to undo, or --to ID");
    const bool back_to = arguments->to > 0;
    long long target = back_to ? arguments->to : arguments->entry;
    RevertResult result = back_to ? restore_to(ctx.db(), ctx.layout(), target, "")
                                  : revert_entry(ctx.db(), ctx.layout(), target, "");
    std::ostream& out = ctx.out();
    // An entry of 0 means that the change was made without being recorded. Undoing entry 9 as
    // entry 12 prints "entry 12 undoes entry 9"; with the record off it prints "undid entry 9 (not
    // recorded: the record is off)".
    if (result.entry != 0)
      out << "entry " << result.entry << (back_to ? " returns to" : " undoes") << " entry "
          << target;
    else
      out << (back_to ? "returned to" : "undid") << " entry " << target
          << " (not recorded: the record is off)";
    out << ": " << describe_counts(result.counts) << '\n';
    return EXIT_OK;
  };
}

}  // namespace ontologie::cli
