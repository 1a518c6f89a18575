#include "ontologie/traversal.h"

#include <algorithm>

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
    std::vector<std::pair<TermId, TermId>> found = steps(db, layout, direction, level);
    std::vector<TermId> fresh;
    for (const auto& step : found) {
      if (!reach.distance.count(step.second)) fresh.push_back(step.second);
    }
    std::sort(fresh.begin(), fresh.end());
    fresh.erase(std::unique(fresh.begin(), fresh.end()), fresh.end());
    std::unordered_map<TermId, std::string> texts = term_texts(db, layout, fresh);
    for (const auto& [from, to] : found) {
      if (reach.distance.count(to) || texts.count(to)) reach.next[from].push_back(to);
    }
    level.clear();
    for (TermId id : fresh) {
      auto text = texts.find(id);
      if (text == texts.end()) continue;
      reach.distance.emplace(id, depth);
      reach.text.emplace(id, std::move(text->second));
      level.push_back(id);
    }
  }
  return reach;
}

}  // namespace ontologie
