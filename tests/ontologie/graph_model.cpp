/*
 * Works out the text that the graph commands should print, from a small graph held in two
 * matrices. The constructor fills up_ with the direct relations and dist_ with the fewest steps
 * up, and nothing changes them later. Neighbours, paths and cycles are read from up_; ancestors,
 * common terms and the longest path from dist_. Every list is sorted before it is returned, so the
 * order of the nodes does not show.
 */
#include "tests/ontologie/graph_model.h"

#include <algorithm>
#include <set>

// Both numbers of a relation must be valid indexes into names. A pair given twice counts twice in
// relations_, though up_ holds it once.
GraphModel::GraphModel(std::vector<std::string> names,
                       const std::vector<std::pair<int, int>>& relations)
    : names_(std::move(names)), relations_(relations.size()) {
  const int n = static_cast<int>(names_.size());
  up_.assign(n, std::vector<bool>(n, false));
  dist_.assign(n, std::vector<int>(n, kFar));
  for (int i = 0; i < n; ++i) dist_[i][i] = 0;
  for (const auto& [general, specific] : relations) {
    up_[specific][general] = true;
    // A self-relation stays in up_ but must not replace the distance 0 of a term to itself.
    if (general != specific) dist_[specific][general] = 1;
  }
  // The middle node k has to be the outermost loop: after round k, each distance is the shortest
  // using nodes 0 to k as steps between. Two unreachable halves add up to 2 * kFar, which still
  // fits an int.
  for (int k = 0; k < n; ++k)
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) dist_[i][j] = std::min(dist_[i][j], dist_[i][k] + dist_[k][j]);
}

// Two terms on one cycle reach each other, so neither is above the other, and no term is above
// itself.
bool GraphModel::above(int high, int low) const {
  return dist_[low][high] < kFar && dist_[high][low] >= kFar;
}

namespace {

std::string lines(std::vector<std::string> items) {
  std::sort(items.begin(), items.end());
  std::string out;
  for (const std::string& item : items) out += item + "\n";
  return out;
}

}  // namespace

std::string GraphModel::broader(int term) const {
  std::vector<std::string> found;
  for (std::size_t g = 0; g < names_.size(); ++g)
    if (up_[term][g]) found.push_back(names_[g]);
  return lines(found);
}

std::string GraphModel::narrower(int term) const {
  std::vector<std::string> found;
  for (std::size_t s = 0; s < names_.size(); ++s)
    if (up_[s][term]) found.push_back(names_[s]);
  return lines(found);
}

std::string GraphModel::closure(int term, bool up) const {
  std::vector<std::pair<int, std::string>> found;
  for (int other = 0; other < static_cast<int>(names_.size()); ++other) {
    int d = up ? dist_[term][other] : dist_[other][term];
    if (other != term && d < kFar) found.emplace_back(d, names_[other]);
  }
  // Pairs sort by distance first and by name among equals.
  std::sort(found.begin(), found.end());
  std::string out;
  for (const auto& [d, name] : found) out += std::to_string(d) + "\t" + name + "\n";
  return out;
}

std::string GraphModel::ancestors(int term) const { return closure(term, true); }
std::string GraphModel::descendants(int term) const { return closure(term, false); }

void GraphModel::extend(std::vector<int>& path, std::vector<std::string>& out) const {
  bool extended = false;
  for (std::size_t g = 0; g < names_.size(); ++g) {
    // A term already on the path is not entered again, which ends the recursion on a cycle. With a
    // under b and b under a, the search from a prints "a > b" and then "loops to a".
    if (!up_[path.back()][g] || std::count(path.begin(), path.end(), g)) continue;
    extended = true;
    path.push_back(static_cast<int>(g));
    extend(path, out);
    path.pop_back();
  }
  if (extended) return;
  std::string text;
  for (std::size_t i = 0; i < path.size(); ++i) text += (i > 0 ? " > " : "") + names_[path[i]];
  // Every generalisation of the last term is on the path: the least of them
  // is where the cycle closes.
  const std::string* loops_to = nullptr;
  for (std::size_t g = 0; g < names_.size(); ++g) {
    if (up_[path.back()][g] && (loops_to == nullptr || names_[g] < *loops_to)) {
      loops_to = &names_[g];
    }
  }
  if (loops_to != nullptr) text += "\tloops to " + *loops_to;
  out.push_back(text);
}

std::string GraphModel::paths(int term) const {
  std::vector<int> path{term};
  std::vector<std::string> out;
  extend(path, out);
  return lines(out);
}

std::string GraphModel::common(int a, int b) const {
  std::vector<int> shared;
  // A term is at distance 0 from itself, so a or b can be the answer when one lies above the
  // other.
  for (int c = 0; c < static_cast<int>(names_.size()); ++c)
    if (dist_[a][c] < kFar && dist_[b][c] < kFar) shared.push_back(c);
  std::vector<std::string> found;
  for (int c : shared) {
    bool has_below = false;
    // Drops c when another shared term lies below it. Shared terms on one cycle do not drop each
    // other, so they are all kept.
    for (int other : shared) has_below = has_below || above(c, other);
    if (!has_below) found.push_back(names_[c]);
  }
  return lines(found);
}

std::vector<std::string> GraphModel::cycles() const {
  std::set<std::vector<int>> found;
  const int n = static_cast<int>(names_.size());
  // Every simple path from each start, closed where a step returns to it;
  // each cycle is turned to begin at its least name.
  std::vector<int> path;
  auto search = [&](auto&& self, int start) -> void {
    for (int g = 0; g < n; ++g) {
      if (!up_[path.back()][g] || g == path.back()) continue;
      if (g == start && path.size() > 1) {
        auto least = std::min_element(path.begin(), path.end(),
                                      [&](int x, int y) { return names_[x] < names_[y]; });
        // The path b, c, a becomes a, b, c. A cycle of three is found from each of its three
        // starts, and this turn makes them equal, so the set keeps one.
        std::vector<int> cycle(least, path.end());
        cycle.insert(cycle.end(), path.begin(), least);
        found.insert(cycle);
      } else if (!std::count(path.begin(), path.end(), g)) {
        path.push_back(g);
        self(self, start);
        path.pop_back();
      }
    }
  };
  for (int start = 0; start < n; ++start) {
    path = {start};
    search(search, start);
  }
  std::vector<std::string> out;
  for (const std::vector<int>& cycle : found) {
    std::string text;
    for (int v : cycle) text += names_[v] + " > ";
    out.push_back("cycle: " + text + names_[cycle.front()]);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// The recursion ends even on a graph with cycles, because above never holds both ways. A negative
// memo entry means not yet computed.
int GraphModel::chain_above(int term, std::vector<int>& memo) const {
  if (memo[term] >= 0) return memo[term];
  int best = 0;
  for (int other = 0; other < static_cast<int>(names_.size()); ++other)
    if (above(other, term)) best = std::max(best, chain_above(other, memo) + 1);
  return memo[term] = best;
}

std::string GraphModel::stats() const {
  const int n = static_cast<int>(names_.size());
  int tops = 0, leaves = 0, longest = 0;
  std::vector<int> memo(n, -1);
  for (int v = 0; v < n; ++v) {
    bool has_general = false, has_specific = false;
    for (int w = 0; w < n; ++w) {
      has_general = has_general || up_[v][w];
      has_specific = has_specific || up_[w][v];
    }
    // A self-relation counts on both sides, so a term with just that is neither a top term nor a
    // leaf.
    tops += !has_general;
    leaves += !has_specific;
    // Counted in steps, not terms: a chain of three terms gives 2.
    longest = std::max(longest, chain_above(v, memo));
  }
  return "terms\t" + std::to_string(n) + "\nrelations\t" + std::to_string(relations_) +
         "\ntop terms\t" + std::to_string(tops) + "\nleaves\t" + std::to_string(leaves) +
         "\nlongest path\t" + std::to_string(longest) + "\ncycles\t" +
         std::to_string(cycles().size()) + "\n";
}
