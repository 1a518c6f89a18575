// index: the keys that the queries need beyond the programs' own, and the
// tool's tables' engine.
#include "cli/commands.h"
#include "ontologie/queries.h"

namespace ontologie::cli {

namespace {

struct IndexOptions {
  bool drop = false;
  bool innodb = false;
};

}  // namespace

CommandAction add_index(CLI::App& command) {
  // The parser fills these fields after add_index has returned, so the action shares ownership of
  // them and reads them only when it runs.
  auto options = std::make_shared<IndexOptions>();
  auto drop = command.add_flag("--drop", options->drop, "remove the indexes instead");
  command
      .add_flag("--innodb", options->innodb,
                "also change both tables to InnoDB, with a unique key on Term")
      ->excludes(drop);
  return [options](Context& ctx) {
    // The two flags exclude each other, so the order of the tests decides nothing; with neither
    // given, the change is add.
    IndexChange change = options->drop     ? IndexChange::drop
                         : options->innodb ? IndexChange::innodb
                                           : IndexChange::add;
    change_indexes(ctx.db(), ctx.layout(), change);
    return EXIT_OK;
  };
}

}  // namespace ontologie::cli
