// check and stats.
#include "cli/commands.h"
#include "ontologie/queries.h"

namespace ontologie::cli {

// Takes no arguments, so the action captures nothing. The findings are gathered before the first
// is printed.
CommandAction add_check(CLI::App&) {
  return [](Context& ctx) {
    std::vector<std::string> findings = check_findings(ctx.db(), ctx.layout());
    for (const std::string& line : findings) ctx.out() << line << '\n';
    // Findings are a result and not an Error, so the status alone tells a script about them.
    return findings.empty() ? EXIT_OK : EXIT_NOT_FOUND;
  };
}

CommandAction add_stats(CLI::App&) {
  return [](Context& ctx) {
    Figures counted = figures(ctx.db(), ctx.layout());
    std::ostream& out = ctx.out();
    out << "terms\t" << counted.terms << '\n';
    out << "relations\t" << counted.relations << '\n';
    out << "top terms\t" << counted.top_terms << '\n';
    out << "leaves\t" << counted.leaves << '\n';
    out << "longest path\t" << counted.longest_path << '\n';
    // A trailing "+" marks the count as a lower bound: 100 with more_cycles set prints as "100+".
    out << "cycles\t" << counted.cycles << (counted.more_cycles ? "+" : "") << '\n';
    return EXIT_OK;
  };
}

}  // namespace ontologie::cli
