// broader, narrower, ancestors, descendants.
#include "cli/commands.h"
#include "ontologie/queries.h"

namespace ontologie::cli {

namespace {

// Builds the action of both one-step commands, which differ only in direction. The action
// dereferences term when it runs, since parsing fills it after this function has returned.
CommandAction direct(CLI::App& command, Direction direction) {
  auto term = add_term_argument(command, "TERM", "a stored term");
  return [term, direction](Context& ctx) {
    for (const std::string& text : neighbours(ctx.db(), ctx.layout(), *term, direction)) {
      ctx.out() << text << '\n';
    }
    return EXIT_OK;
  };
}

// Counterpart of direct for relations followed over several steps: each line starts with the
// distance and a tab, and is written as soon as each_reached delivers it.
CommandAction closure(CLI::App& command, Direction direction) {
  auto term = add_term_argument(command, "TERM", "a stored term");
  return [term, direction](Context& ctx) {
    each_reached(ctx.db(), ctx.layout(), *term, direction,
                 [&ctx](int distance, std::string_view text) {
                   ctx.out() << distance << '\t' << text << '\n';
                 });
    return EXIT_OK;
  };
}

}  // namespace

CommandAction add_broader(CLI::App& command) { return direct(command, Direction::UP); }
CommandAction add_narrower(CLI::App& command) { return direct(command, Direction::DOWN); }
CommandAction add_ancestors(CLI::App& command) { return closure(command, Direction::UP); }
CommandAction add_descendants(CLI::App& command) { return closure(command, Direction::DOWN); }

}  // namespace ontologie::cli
