/*
 * Collects a bounded part of the library's walks. The visitors throw Enough to leave a walk early,
 * and the catch around the call keeps what was gathered. hierarchy builds on paths_up with a limit
 * of one.
 */
#include "web/closures.h"

namespace web {

namespace {

// Thrown by a visitor to end a walk that has handed over enough.
struct Enough {};

}  // namespace

Closure closure(ontologie::Database& db, const ontologie::Layout& layout, const std::string& term,
                ontologie::Direction direction, std::size_t limit,
                const std::optional<Reached>& after) {
  Closure found;
  std::size_t seen = 0;
  // After {2, "cat"}, distance 1 is skipped, and at distance 2 so is everything up to and
  // including "cat"; "cow" is taken.
  auto past_start = [&after](int distance, std::string_view text) {
    return !after || distance > after->distance ||
           (distance == after->distance && text > std::string_view(after->text));
  };
  try {
    ontologie::each_reached(db, layout, term, direction, [&](int distance, std::string_view text) {
      ++seen;
      if (past_start(distance, text)) {
        if (found.terms.size() < limit) {
          found.terms.push_back({distance, std::string(text)});
        } else {
          found.truncated = true;
        }
      }
      // The page is known, and the count as far as it goes.
      if (found.truncated && seen > ontologie::kCountBound) throw Enough{};
    });
  } catch (const Enough&) {
  }
  // It takes one term more than kCountBound to tell an exact count from a cut one.
  bool bounded = seen > ontologie::kCountBound;
  found.count = {static_cast<long long>(bounded ? ontologie::kCountBound : seen), !bounded};
  return found;
}

Paths paths_up(ontologie::Database& db, const ontologie::Layout& layout, const std::string& term,
               std::size_t limit) {
  Paths found;
  try {
    auto keep = [&found, limit](const std::vector<std::string_view>& path,
                                std::optional<std::string_view> loops_to) {
      // Thrown on the path after the last wanted, so exactly limit paths are not reported as
      // truncated.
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
    // Paths run upwards, so dog, mammal, animal is stored as animal, mammal, dog.
    found.path.assign(first.paths[0].terms.rbegin(), first.paths[0].terms.rend());
    found.loops_to = first.paths[0].loops_to;
  }
  found.roots = tree_roots(db, layout);
  for (const std::string& text : found.path) {
    // children[i] belongs to path[i].
    found.children.push_back(ontologie::term_view(db, layout, text).narrower);
  }
  return found;
}

}  // namespace web
