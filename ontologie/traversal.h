// Traversal of the stored relations in one recursive statement: the
// database walks the graph from the start terms, each term once, so that a
// traversal costs one round trip whatever its depth, and the keys of the
// tables keep the work to the part reached.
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
  std::unordered_map<TermId, std::string> text;  // every term reached, the start terms included
  // Each reached term's steps to reached terms, in the traversal's direction.
  std::unordered_map<TermId, std::vector<TermId>> next;
};

// Follows relations from start (stored terms) in direction. Every term is
// reached once, so the traversal ends on cycles; relations naming a term
// that is not stored are not followed.
Reach traverse(Database& db, const Layout& layout, Direction direction,
               const std::vector<TermId>& start);

// The same traversal, keeping only which terms were reached: hands the
// texts of the terms first reached at each distance (1 for the start
// terms' neighbours) to visit, one distance at a time, nearest first.
void traverse_levels(
    Database& db, const Layout& layout, Direction direction, const std::vector<TermId>& start,
    const std::function<void(int distance, std::vector<std::string>& texts)>& visit);

}  // namespace ontologie

#endif  // ONTOLOGIE_ONTOLOGIE_TRAVERSAL_H_
