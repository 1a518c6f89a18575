// The relations of the whole ontology in memory, as a graph of
// identifiers, for the commands that look at all of it.
#ifndef ONTOLOGIE_ONTOLOGIE_WHOLE_GRAPH_H_
#define ONTOLOGIE_ONTOLOGIE_WHOLE_GRAPH_H_

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "ontologie/graph.h"
#include "ontologie/ontology.h"

namespace ontologie {

struct WholeGraph {
  std::vector<TermId> ids;  // the terms that take part in a relation, by node number
  Digraph up;               // each node's steps to its generalisations, self-relations left out
  std::vector<TermId> self_related;  // terms related to themselves
  std::size_t relations = 0;         // relations between stored terms, self-relations included
  std::size_t with_general = 0;      // terms that have a generalisation
  std::size_t with_specific = 0;     // terms that have a specialisation
  std::vector<Relation> dangling;    // relations of which a side names no stored term
};

WholeGraph load_whole_graph(Database& db, const Layout& layout);

// Cycles of at most this many are listed or counted, so that a dense tangle
// cannot keep the program busy for ever.
const std::size_t kCycleLimit = 10000;

// Every elementary cycle of two or more terms, up to kCycleLimit, each as
// "a > b > a" going up from its bytewise least term, sorted.
std::vector<std::string> cycle_paths(Database& db, const Layout& layout, const WholeGraph& graph);

}  // namespace ontologie

#endif  // ONTOLOGIE_ONTOLOGIE_WHOLE_GRAPH_H_
