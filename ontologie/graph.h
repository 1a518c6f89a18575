// Algorithms over a graph held in memory, its nodes numbered 0 to n-1 and
// next[v] listing the nodes that v has a step to.
#ifndef ONTOLOGIE_ONTOLOGIE_GRAPH_H_
#define ONTOLOGIE_ONTOLOGIE_GRAPH_H_

#include <cstddef>
#include <vector>

namespace ontologie {

using Digraph = std::vector<std::vector<int>>;

// The strongly connected components: of[v] numbers v's component from 0 to
// count - 1 so that every step leads within a component or to a lower
// number. Runs without recursion, so deep graphs do not exhaust the stack.
struct Components {
  std::vector<int> of;
  int count = 0;
};
Components strong_components(const Digraph& next);

// The nodes of each component that has two or more, in no order.
std::vector<std::vector<int>> cyclic_components(const Components& components);

// Appends to cycles every elementary cycle of two or more nodes within
// component (one of cyclic_components), each once, as its nodes in order
// starting at the one of least rank; stops once cycles holds limit of
// them. Steps from a node to itself are not cycles here.
void elementary_cycles(const Digraph& next, const std::vector<int>& component,
                       const std::vector<int>& component_of, const std::vector<int>& rank,
                       std::size_t limit, std::vector<std::vector<int>>& cycles);

}  // namespace ontologie

#endif  // ONTOLOGIE_ONTOLOGIE_GRAPH_H_
