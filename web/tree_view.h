// The hierarchy as a WAI-ARIA tree: the items in document order, each
// saying whether its group follows (it is open), how many groups close
// after it, and whether it closes a cycle on its branch, where the tree
// stops.
#ifndef ONTOLOGIE_WEB_TREE_VIEW_H_
#define ONTOLOGIE_WEB_TREE_VIEW_H_

#include <nlohmann/json.hpp>

#include "web/closures.h"

namespace web {

// The values of templates/tree.mustache for the tree opened along the
// hierarchy's path.
nlohmann::json tree_items(const Hierarchy& hierarchy);

}  // namespace web

#endif  // ONTOLOGIE_WEB_TREE_VIEW_H_
