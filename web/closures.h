// The library's walks over the hierarchy, cut to the sizes a reply may
// have: a closure or a list of paths of a large ontology can hold a
// million terms.
#ifndef ONTOLOGIE_WEB_CLOSURES_H_
#define ONTOLOGIE_WEB_CLOSURES_H_

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "ontologie/browse.h"
#include "ontologie/queries.h"

namespace web {

struct Reached {
  int distance;
  std::string text;
};

// A page of the terms of each_reached: the first limit after a known one
// (in each_reached's order: by distance, then bytewise), whether more
// follow, and how many there are in all (counted to kCountBound).
struct Closure {
  std::vector<Reached> terms;
  bool truncated = false;
  ontologie::Count count;
};
Closure closure(ontologie::Database& db, const ontologie::Layout& layout, const std::string& term,
                ontologie::Direction direction, std::size_t limit,
                const std::optional<Reached>& after = std::nullopt);

// A path up from a term, and where it stops, as each_path_up says: at a
// top term, or where a cycle closes (loops_to).
struct PathUp {
  std::vector<std::string> terms;
  std::optional<std::string> loops_to;  // empty when the path ends at a top term
};

// The first limit paths of each_path_up, and whether there were more.
struct Paths {
  std::vector<PathUp> paths;
  bool truncated = false;
};
Paths paths_up(ontologie::Database& db, const ontologie::Layout& layout, const std::string& term,
               std::size_t limit);

// What a tree needs to show a term in place: the top terms, the first
// path from a top term down to the term (from where a cycle closes, when
// no top term is above it), and the specialisations of each term of that
// path, each with its own count of specialisations.
struct Hierarchy {
  std::vector<ontologie::Neighbour> roots;
  std::vector<std::string> path;                            // top first, the term last
  std::optional<std::string> loops_to;                      // as in PathUp
  std::vector<std::vector<ontologie::Neighbour>> children;  // of each term of path
};
Hierarchy hierarchy(ontologie::Database& db, const ontologie::Layout& layout,
                    const std::string& term);

// The top terms alone, for a tree not opened anywhere yet.
std::vector<ontologie::Neighbour> tree_roots(ontologie::Database& db,
                                             const ontologie::Layout& layout);

}  // namespace web

#endif  // ONTOLOGIE_WEB_CLOSURES_H_
