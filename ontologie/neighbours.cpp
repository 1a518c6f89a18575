// The direct neighbours of a term and the terms reached from it.
#include <algorithm>
#include <unordered_map>

#include "ontologie/queries.h"
#include "ontologie/traversal.h"

namespace ontologie {

std::vector<std::string> neighbours(Database& db, const Layout& layout, const std::string& term,
                                    Direction direction) {
  std::vector<TermId> ids = term_ids(db, layout, term);
  // Each term once, even when it is reached from two rows of the same text.
  std::unordered_map<TermId, std::string> found;
  for (Step& step : steps_to_terms(db, layout, direction, ids)) {
    found.emplace(step.to, std::move(step.text));
  }
  std::vector<std::string> texts;
  for (auto& entry : found) texts.push_back(std::move(entry.second));
  std::sort(texts.begin(), texts.end());
  return texts;
}

void each_reached(Database& db, const Layout& layout, const std::string& term, Direction direction,
                  const std::function<void(int distance, std::string_view text)>& visit) {
  traverse_levels(db, layout, direction, term_ids(db, layout, term),
                  [&visit](int distance, std::vector<std::string>& texts) {
                    std::sort(texts.begin(), texts.end());
                    for (const std::string& text : texts) visit(distance, text);
                  });
}

}  // namespace ontologie
