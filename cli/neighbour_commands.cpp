// broader, narrower, ancestors, descendants.
#include <algorithm>

#include "cli/commands.h"
#include "ontologie/ontology.h"
#include "ontologie/traversal.h"

namespace ontologie {

namespace {

CommandAction direct(CLI::App& command, Direction direction) {
  auto term = add_term_argument(command, "TERM", "a stored term");
  return [term, direction](Context& ctx) {
    Database& db = ctx.db();
    const Layout& layout = ctx.layout();
    std::vector<TermId> ids = term_ids(db, layout, *term);
    // Each term once, even when it is reached from two rows of the same text.
    std::unordered_map<TermId, std::string> neighbours;
    for (Step& step : steps_to_terms(db, layout, direction, ids)) {
      neighbours.emplace(step.to, std::move(step.text));
    }
    std::vector<std::string> texts;
    for (auto& entry : neighbours) texts.push_back(std::move(entry.second));
    std::sort(texts.begin(), texts.end());
    for (const std::string& text : texts) ctx.out() << text << '\n';
    return EXIT_OK;
  };
}

// Level by level, so that only the terms seen are held, not their texts.
CommandAction closure(CLI::App& command, Direction direction) {
  auto term = add_term_argument(command, "TERM", "a stored term");
  return [term, direction](Context& ctx) {
    Database& db = ctx.db();
    const Layout& layout = ctx.layout();
    traverse_levels(db, layout, direction, term_ids(db, layout, *term),
                    [&ctx](int distance, std::vector<Step>& reached) {
                      std::sort(reached.begin(), reached.end(),
                                [](const Step& a, const Step& b) { return a.text < b.text; });
                      for (const Step& step : reached) {
                        ctx.out() << distance << '\t' << step.text << '\n';
                      }
                    });
    return EXIT_OK;
  };
}

}  // namespace

CommandAction add_broader(CLI::App& command) { return direct(command, Direction::UP); }
CommandAction add_narrower(CLI::App& command) { return direct(command, Direction::DOWN); }
CommandAction add_ancestors(CLI::App& command) { return closure(command, Direction::UP); }
CommandAction add_descendants(CLI::App& command) { return closure(command, Direction::DOWN); }

}  // namespace ontologie
