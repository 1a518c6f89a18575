// Algorithms over a graph held in memory, its nodes numbered 0 to n-1 and
// next[v] listing the nodes that v has a step to.
#ifndef ONTOLOGIE_ONTOLOGIE_GRAPH_H_
#define ONTOLOGIE_ONTOLOGIE_GRAPH_H_

#include <cstddef>
#include <vector>

namespace ontologie {

using Digraph = std::vector<std::vector<int>>;

// The strongly connected components, each a list of its nodes, in an order
// in which every step leads within a component or to one listed before it.
// Runs without recursion, so deep graphs do not exhaust the stack.
std::vector<std::vector<int>> strong_components(const Digraph& next);

// The number of each node's component in the list strong_components gives.
std::vector<int> component_numbers(std::size_t nodes,
                                   const std::vector<std::vector<int>>& components);

// Appends to cycles every elementary cycle of two or more nodes within
// component (one of strong_components), each once, as its nodes in order
// starting at the one of least rank; stops once cycles holds limit of
// them. Steps from a node to itself are not cycles here.
void elementary_cycles(const Digraph& next, const std::vector<int>& component,
                       const std::vector<int>& component_of, const std::vector<int>& rank,
                       std::size_t limit, std::vector<std::vector<int>>& cycles);

}  // namespace ontologie

#endif  // ONTOLOGIE_ONTOLOGIE_GRAPH_H_
