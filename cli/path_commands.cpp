// paths and common.
#include "cli/commands.h"
#include "ontologie/queries.h"

namespace ontologie::cli {

CommandAction add_paths(CLI::App& command) {
  auto term = add_term_argument(command, "TERM", "a stored term");
  return [term](Context& ctx) {
    auto print = [&ctx](const std::vector<std::string_view>& path,
                        std::optional<std::string_view> loops_to) {
      const char* separator = "";
      for (std::string_view text : path) {
        ctx.out() << separator << text;
        separator = " > ";
      }
      // Without the mark, a path stopped by a cycle would read as one that
      // reaches a top term.
      if (loops_to) ctx.out() << "\tloops to " << *loops_to;
      ctx.out() << '\n';
    };
    each_path_up(ctx.db(), ctx.layout(), *term, print);
    return EXIT_OK;
  };
}

CommandAction add_common(CLI::App& command) {
  auto first = add_term_argument(command, "TERM1", "a stored term");
  auto second = add_term_argument(command, "TERM2", "another stored term");
  return [first, second](Context& ctx) {
    // When lowest_common returns no term, nothing is printed and the status is still EXIT_OK.
    for (const std::string& text : lowest_common(ctx.db(), ctx.layout(), *first, *second)) {
      ctx.out() << text << '\n';
    }
    return EXIT_OK;
  };
}

}  // namespace ontologie::cli
