/*
 * Finds strongly connected components and lists the cycles inside them. Components come from
 * Tarjan's algorithm with an explicit work stack. The cycle search sorts one component by rank,
 * renumbers it from 0, and then repeatedly recomputes components on the nodes that are left,
 * walking the cycles through the lowest node still on one. Three numberings are therefore in play:
 * the caller's, the sorted one, and the one of the current remainder.
 */
#include "ontologie/graph.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace ontologie {

// index[v] is the order of discovery, -1 while unseen; low[v] is the smallest index v is known to
// reach among nodes still on the stack.
Components strong_components(const Digraph& next) {
  const int n = static_cast<int>(next.size());
  std::vector<int> index(n, -1), low(n, 0);
  std::vector<char> on_stack(n, 0);
  std::vector<int> stack;
  std::vector<std::pair<int, std::size_t>> work;  // node, next step to look at
  Components components;
  components.of.assign(n, -1);
  int counter = 0;
  auto enter = [&](int v) {
    index[v] = low[v] = counter++;
    stack.push_back(v);
    on_stack[v] = 1;
    work.emplace_back(v, 0);
  };
  for (int root = 0; root < n; ++root) {
    if (index[root] != -1) continue;
    enter(root);
    while (!work.empty()) {
      int v = work.back().first;
      // The position moves on before enter runs, since enter may reallocate work; v and i are
      // copies for the same reason.
      std::size_t i = work.back().second++;
      if (i < next[v].size()) {
        int w = next[v][i];
        if (index[w] == -1) {
          enter(w);
        } else if (on_stack[w]) {
          // A node off the stack already has its component, and its index must not lower this one.
          low[v] = std::min(low[v], index[w]);
        }
        continue;
      }
      work.pop_back();
      // A finished node hands its low to the node that entered it, as the return from a recursive
      // call would.
      if (!work.empty()) low[work.back().first] = std::min(low[work.back().first], low[v]);
      // Only a node that reaches nothing earlier is the root of a component; its members are then
      // the top of the stack down to it. Components reached from it were closed before, so they
      // have lower numbers.
      if (low[v] != index[v]) continue;
      int w;
      do {
        w = stack.back();
        stack.pop_back();
        on_stack[w] = 0;
        components.of[w] = components.count;
      } while (w != v);
      ++components.count;
    }
  }
  return components;
}

// A node alone in its component is left out even if it has a step to itself.
std::vector<std::vector<int>> cyclic_components(const Components& components) {
  std::vector<int> size(components.count, 0);
  for (int c : components.of) ++size[c];
  std::unordered_map<int, std::vector<int>> members;
  for (std::size_t v = 0; v < components.of.size(); ++v) {
    int c = components.of[v];
    if (size[c] > 1) members[c].push_back(static_cast<int>(v));
  }
  std::vector<std::vector<int>> cyclic;
  for (auto& entry : members) cyclic.push_back(std::move(entry.second));
  return cyclic;
}

namespace {

// The part of next on the nodes from `first` on, renumbered from 0.
Digraph nodes_from(const Digraph& next, int first) {
  Digraph part(next.size() - first);
  for (std::size_t v = first; v < next.size(); ++v) {
    for (int w : next[v]) {
      if (w >= first) part[v - first].push_back(w - first);
    }
  }
  return part;
}

// Appends every elementary cycle through start that stays within the nodes
// of start's component in parts; part is renumbered as nodes_from does.
void cycles_through(const Digraph& part, const Components& parts, int start,
                    const std::vector<int>& original, std::size_t limit,
                    std::vector<std::vector<int>>& out) {
  std::vector<int> path{start};
  std::vector<char> on_path(part.size(), 0);
  on_path[start] = 1;
  std::vector<std::size_t> position{0};
  while (!path.empty() && out.size() < limit) {
    int v = path.back();
    // position runs parallel to path and holds the next step to try for each node, so a node with
    // none left is taken off both.
    if (position.back() == part[v].size()) {
      on_path[v] = 0;
      path.pop_back();
      position.pop_back();
      continue;
    }
    int w = part[v][position.back()++];
    // Closing the cycle does not end the walk: the path stays as it is and the next step of v is
    // tried.
    if (w == start) {
      std::vector<int> cycle;
      for (int node : path) cycle.push_back(original[node]);
      out.push_back(std::move(cycle));
    } else if (!on_path[w] && parts.of[w] == parts.of[start]) {
      path.push_back(w);
      on_path[w] = 1;
      position.push_back(0);
    }
  }
}

}  // namespace

// Johnson's order: the cycles through the least node of the least
// component that still has a cycle, then the same without that node, so
// that a node that is on no more cycles costs nothing more.
void elementary_cycles(const Digraph& next, const std::vector<int>& component,
                       const std::vector<int>& component_of, const std::vector<int>& rank,
                       std::size_t limit, std::vector<std::vector<int>>& cycles) {
  if (component.size() < 2) return;
  std::vector<int> original = component;
  // After the sort a lower local number means a lower rank, so the lowest start is also where the
  // reported cycle must begin.
  std::sort(original.begin(), original.end(), [&rank](int a, int b) { return rank[a] < rank[b]; });
  std::unordered_map<int, int> local;
  for (std::size_t i = 0; i < original.size(); ++i) local.emplace(original[i], static_cast<int>(i));
  Digraph within(original.size());
  for (std::size_t i = 0; i < original.size(); ++i) {
    for (int w : next[original[i]]) {
      if (w != original[i] && component_of[w] == component_of[original[i]]) {
        within[i].push_back(local.at(w));
      }
    }
  }
  // One remaining node cannot form a cycle here, so the loop needs at least two.
  for (int first = 0; first + 1 < static_cast<int>(within.size()) && cycles.size() < limit;) {
    Digraph part = nodes_from(within, first);
    Components parts = strong_components(part);
    std::vector<int> size(parts.count, 0);
    for (int c : parts.of) ++size[c];
    int start = 0;
    while (start < static_cast<int>(part.size()) && size[parts.of[start]] < 2) ++start;
    if (start == static_cast<int>(part.size())) return;
    // Shifted by first like the nodes of part, so names[0] is the caller's number for part's node
    // 0.
    std::vector<int> names(original.begin() + first, original.end());
    cycles_through(part, parts, start, names, limit, cycles);
    // Nodes before start are on no cycle, and those through start are done. With first 2 and start
    // 3, node 5 was searched and the next round begins at 6.
    first += start + 1;
  }
}

}  // namespace ontologie
