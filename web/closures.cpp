#include "web/closures.h"

namespace web {

namespace {

// Thrown by a visitor to end a walk that has handed over enough.
struct Enough {};

}  // namespace

Closure closure(ontologie::Database& db, const ontologie::Layout& layout, const std::string& term,
                ontologie::Direction direction, std::size_t limit) {
  Closure found;
  try {
    ontologie::each_reached(db, layout, term, direction,
                            [&found, limit](int distance, std::string_view text) {
                              if (found.terms.size() == limit) throw Enough{};
                              found.terms.push_back({distance, std::string(text)});
                            });
  } catch (const Enough&) {
    found.truncated = true;
  }
  return found;
}

Paths paths_up(ontologie::Database& db, const ontologie::Layout& layout, const std::string& term,
               std::size_t limit) {
  Paths found;
  try {
    auto keep = [&found, limit](const std::vector<std::string_view>& path,
                                std::optional<std::string_view> loops_to) {
      if (found.paths.size() == limit) throw Enough{};
      PathUp up;
      for (std::string_view text : path) up.terms.emplace_back(text);
      if (loops_to) up.loops_to.emplace(*loops_to);
      found.paths.push_back(std::move(up));
    };
    ontologie::each_path_up(db, layout, term, keep);
  } catch (const Enough&) {
    found.truncated = true;
  }
  return found;
}

std::vector<ontologie::Neighbour> tree_roots(ontologie::Database& db,
                                             const ontologie::Layout& layout) {
  return ontologie::top_terms(db, layout, ontologie::kMaxBrowseRows);
}

Hierarchy hierarchy(ontologie::Database& db, const ontologie::Layout& layout,
                    const std::string& term) {
  Hierarchy found;
  Paths first = paths_up(db, layout, term, 1);
  if (!first.paths.empty()) {
    found.path.assign(first.paths[0].terms.rbegin(), first.paths[0].terms.rend());
    found.loops_to = first.paths[0].loops_to;
  }
  found.roots = tree_roots(db, layout);
  for (const std::string& text : found.path) {
    found.children.push_back(ontologie::term_view(db, layout, text).narrower);
  }
  return found;
}

}  // namespace web
