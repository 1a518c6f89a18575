#include "ontologie/traversal.h"

#include <unordered_set>

namespace ontologie {

Reach traverse(Database& db, const Layout& layout, Direction direction,
               const std::vector<TermId>& start, int max_steps) {
  Reach reach;
  std::vector<TermId> level;
  for (auto& [id, text] : term_texts(db, layout, start)) {
    reach.distance.emplace(id, 0);
    reach.text.emplace(id, std::move(text));
    level.push_back(id);
  }
  for (int depth = 1; !level.empty() && (max_steps < 0 || depth <= max_steps); ++depth) {
    std::vector<TermId> next_level;
    for (Step& step : steps_to_terms(db, layout, direction, level)) {
      reach.next[step.from].push_back(step.to);
      if (reach.distance.emplace(step.to, depth).second) {
        reach.text.emplace(step.to, std::move(step.text));
        next_level.push_back(step.to);
      }
    }
    level.swap(next_level);
  }
  return reach;
}

void traverse_levels(Database& db, const Layout& layout, Direction direction,
                     const std::vector<TermId>& start,
                     const std::function<void(int distance, std::vector<Step>& reached)>& visit) {
  std::unordered_set<TermId> seen(start.begin(), start.end());
  std::vector<TermId> level = start;
  for (int depth = 1; !level.empty(); ++depth) {
    std::vector<Step> reached;
    for (Step& step : steps_to_terms(db, layout, direction, level)) {
      if (seen.insert(step.to).second) reached.push_back(std::move(step));
    }
    level.clear();
    for (const Step& step : reached) level.push_back(step.to);
    visit(depth, reached);
  }
}

}  // namespace ontologie
