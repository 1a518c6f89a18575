// init: the tables of a layout, empty, in a database that has none yet,
// with the record of changes on them.
#include <memory>

#include "cli/commands.h"
#include "ontologie/history.h"
#include "ontologie/queries.h"

namespace ontologie::cli {

CommandAction add_init(CLI::App& command) {
  // The flag is set during parsing, after add_init has returned; the lambda's copy of the pointer
  // keeps the bool alive for that and for the run.
  auto without_history = std::make_shared<bool>(false);
  command.add_flag("--no-history", *without_history,
                   "create the tables without the record of changes (history enable adds it)");
  return [without_history](Context& ctx) {
    const Layout* layout = ctx.chosen_layout();
    if (layout == nullptr) {
      throw Error(ErrorKind::bad_input,
                  "init: say which tables to create with --layout tool or --layout server");
    }
    Database& db = ctx.db();
    // Existing tables stop the run before anything is created. The message names them all, joined
    // as in "a, b".
    std::vector<std::string> existing = existing_tables(db);
    if (!existing.empty()) {
      std::string list;
      for (const std::string& table : existing) list += (list.empty() ? "" : ", ") + table;
      throw Error(ErrorKind::conflict, "init: database " + db.name() + " holds " + list +
                                           " already; init creates tables only where there "
                                           "are none");
    }
    // The record comes last, once the tables it is kept on exist. The output line grows in the
    // same order, so its end, with the number of the first entry, is written only after
    // enable_record has succeeded.
    create_tables(db, *layout);
    make_search_index(db, *layout);
    ctx.out() << "created " << layout->terms << " and " << layout->relations << " in the "
              << layout->name << " layout in database " << db.name();
    if (!*without_history) {
      long long entry = enable_record(db, *layout, "");
      ctx.out() << "; changes are recorded from entry " << entry;
    }
    ctx.out() << '\n';
    return EXIT_OK;
  };
}

}  // namespace ontologie::cli
