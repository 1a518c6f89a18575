#include "ontologie/graph.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace ontologie {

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
      std::size_t i = work.back().second++;
      if (i < next[v].size()) {
        int w = next[v][i];
        if (index[w] == -1) {
          enter(w);
        } else if (on_stack[w]) {
          low[v] = std::min(low[v], index[w]);
        }
        continue;
      }
      work.pop_back();
      if (!work.empty()) low[work.back().first] = std::min(low[work.back().first], low[v]);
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

// The search for the cycles through one start node: only nodes of higher
// rank in the same component, and only those that can still lead back.
class CycleSearch {
 public:
  CycleSearch(const Digraph& next, const std::vector<int>& component_of,
              const std::vector<int>& rank, std::size_t limit, std::vector<std::vector<int>>& out)
      : next_(next), component_of_(component_of), rank_(rank), limit_(limit), out_(out) {}

  // Nodes that can reach start through nodes of rank above start's.
  void mark_leading_back(int start, const std::unordered_map<int, std::vector<int>>& previous) {
    leads_back_.clear();
    std::vector<int> todo{start};
    while (!todo.empty()) {
      int v = todo.back();
      todo.pop_back();
      auto found = previous.find(v);
      if (found == previous.end()) continue;
      for (int u : found->second) {
        if (rank_[u] > rank_[start] && leads_back_.emplace(u, true).second) todo.push_back(u);
      }
    }
  }

  void search(int start) {
    std::vector<int> path{start};
    std::unordered_map<int, bool> on_path{{start, true}};
    std::vector<std::size_t> position{0};
    while (!path.empty() && out_.size() < limit_) {
      int v = path.back();
      std::size_t& i = position.back();
      if (i == next_[v].size()) {
        on_path.erase(v);
        path.pop_back();
        position.pop_back();
        continue;
      }
      int w = next_[v][i++];
      if (w == start && v != start) {
        out_.push_back(path);
      } else if (leads_back_.count(w) && !on_path.count(w) &&
                 component_of_[w] == component_of_[start]) {
        path.push_back(w);
        on_path.emplace(w, true);
        position.push_back(0);
      }
    }
  }

 private:
  const Digraph& next_;
  const std::vector<int>& component_of_;
  const std::vector<int>& rank_;
  std::size_t limit_;
  std::vector<std::vector<int>>& out_;
  std::unordered_map<int, bool> leads_back_;
};

}  // namespace

void elementary_cycles(const Digraph& next, const std::vector<int>& component,
                       const std::vector<int>& component_of, const std::vector<int>& rank,
                       std::size_t limit, std::vector<std::vector<int>>& cycles) {
  if (component.size() < 2) return;
  std::unordered_map<int, std::vector<int>> previous;
  for (int v : component) {
    for (int w : next[v]) {
      if (w != v && component_of[w] == component_of[v]) previous[w].push_back(v);
    }
  }
  std::vector<int> starts = component;
  std::sort(starts.begin(), starts.end(), [&rank](int a, int b) { return rank[a] < rank[b]; });
  CycleSearch search(next, component_of, rank, limit, cycles);
  for (int start : starts) {
    if (cycles.size() >= limit) return;
    search.mark_leading_back(start, previous);
    search.search(start);
  }
}

}  // namespace ontologie
