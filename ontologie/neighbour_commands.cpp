// broader, narrower, ancestors, descendants.
#include <algorithm>
#include <tuple>

#include "ontologie/commands.h"
#include "ontologie/ontology.h"
#include "ontologie/traversal.h"

namespace ontologie {

namespace {

// The action runs after this function has returned, so it captures term by value and reads *term
// only when it runs.
CommandAction direct(CLI::App& command, Direction direction) {
  auto term = add_term_argument(command, "TERM", "a stored term");
  return [term, direction](Context& ctx) {
    Database& db = ctx.db();
    const Layout& layout = ctx.layout();
    std::vector<TermId> ids = term_ids(db, layout, *term);
    // Each term once, even when it is reached from two rows of the same text.
    std::unordered_map<TermId, std::string> neighbours;
    for (Step& step : steps_to_terms(db, layout, direction, ids)) {
      // The key is the identifier, so emplace keeps the first step to a row, while two rows with
      // the same text are still printed separately.
      neighbours.emplace(step.to, std::move(step.text));
    }
    std::vector<std::string> texts;
    for (auto& entry : neighbours) texts.push_back(std::move(entry.second));
    // The map has no useful order; sorting makes the output repeatable.
    std::sort(texts.begin(), texts.end());
    for (const std::string& text : texts) ctx.out() << text << '\n';
    return EXIT_OK;
  };
}

CommandAction closure(CLI::App& command, Direction direction) {
  auto term = add_term_argument(command, "TERM", "a stored term");
  return [term, direction](Context& ctx) {
    Database& db = ctx.db();
    const Layout& layout = ctx.layout();
    Reach reach = traverse(db, layout, direction, term_ids(db, layout, *term));
    std::vector<std::pair<int, const std::string*>> found;
    for (const auto& [id, distance] : reach.distance) {
      // Terms at distance 0, where the traversal begins, are not listed. The pointers stay valid
      // because reach is not changed before the output; at() would throw for a reached term
      // without a text.
      if (distance > 0) found.emplace_back(distance, &reach.text.at(id));
    }
    // Distances compare as numbers, so 2 comes before 10, and texts are compared through the
    // pointers, not by address.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
      return std::tie(a.first, *a.second) < std::tie(b.first, *b.second);
    });
    for (const auto& [distance, text] : found) ctx.out() << distance << '\t' << *text << '\n';
    return EXIT_OK;
  };
}

}  // namespace

// UP follows relations to more general terms and DOWN to more specific ones. direct prints the
// terms one step away, while closure prints what traverse reaches, each with its distance.
CommandAction add_broader(CLI::App& command) { return direct(command, Direction::UP); }
CommandAction add_narrower(CLI::App& command) { return direct(command, Direction::DOWN); }
CommandAction add_ancestors(CLI::App& command) { return closure(command, Direction::UP); }
CommandAction add_descendants(CLI::App& command) { return closure(command, Direction::DOWN); }

}  // namespace ontologie
