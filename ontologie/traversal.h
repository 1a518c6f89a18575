// Breadth-first traversal of the stored relations, one level per round of
// queries: each level's terms are looked up by their keys in batches, so
// the work follows the part reached, not the size of the tables.
#ifndef ONTOLOGIE_ONTOLOGIE_TRAVERSAL_H_
#define ONTOLOGIE_ONTOLOGIE_TRAVERSAL_H_

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "ontologie/ontology.h"

namespace ontologie {

// The stored terms reached from some start terms, going one way.
struct Reach {
  std::unordered_map<TermId, int> distance;  // fewest steps from a start term (0 for those)
  std::unordered_map<TermId, std::string> text;
  // Each reached term's steps to reached terms, in the traversal's direction.
  std::unordered_map<TermId, std::vector<TermId>> next;
};

// Follows relations from start (stored terms) in direction, at most
// max_steps levels deep (-1: no limit). Every term is reached once, so the
// traversal ends on cycles; relations naming a term that is not stored are
// not followed.
Reach traverse(Database& db, const Layout& layout, Direction direction,
               const std::vector<TermId>& start, int max_steps = -1);

// The same traversal, keeping only which terms were reached: hands each
// level's newly reached terms (the steps that reached them first, the text
// in each) to visit with the level's distance, 1 for the first.
void traverse_levels(Database& db, const Layout& layout, Direction direction,
                     const std::vector<TermId>& start,
                     const std::function<void(int distance, std::vector<Step>& reached)>& visit);

}  // namespace ontologie

#endif  // ONTOLOGIE_ONTOLOGIE_TRAVERSAL_H_
