/*
 * Flattens the hierarchy into one list in document order, opened only along the path. tree_items
 * settles the top level, then add_level recurses down the path while item fills in each node's
 * values. The branch vector, shared by the recursion, holds the terms opened above the current
 * level, which is how a cycle is noticed.
 */
#include "web/tree_view.h"

#include <algorithm>

#include "web/page_values.h"

namespace web {

namespace {

using nlohmann::json;

json item(const ontologie::Neighbour& node, std::size_t level,
          const std::vector<std::string>& branch) {
  json values = term_link(node.text);
  // A node equal to one opened above it is still listed but cannot be expanded, so the cycle is
  // not followed again.
  bool cycle = std::find(branch.begin(), branch.end(), node.text) != branch.end();
  values["level"] = std::to_string(level);
  values["key"] = percent_encode(node.text);
  values["api"] = "/api/v1/terms/" + term_segment(node.text);
  values["has_count"] = node.narrower > 0;
  values["count_word"] = plural(node.narrower, "narrower term", "narrower terms");
  values["cycle"] = cycle;
  values["expandable"] = node.narrower > 0 && !cycle;
  values["can_open"] = node.narrower > 0 && !cycle;
  values["open_href"] = "/tree?at=" + percent_encode(node.text);
  values["expanded"] = false;
  values["closes"] = json::array();
  return values;
}

// Appends the items of nodes at depth, opening the one on the path.
void add_level(const Hierarchy& h, const std::vector<ontologie::Neighbour>& nodes,
               std::size_t depth, std::vector<std::string>& branch, json& items) {
  bool opened = false;
  for (const ontologie::Neighbour& node : nodes) {
    json values = item(node, depth + 1, branch);
    // Once one sibling is opened, a duplicate of the same term stays closed.
    bool on_path = !opened && depth < h.path.size() && node.text == h.path[depth] &&
                   !values["cycle"].get<bool>();
    if (depth + 1 == h.path.size() && on_path) values["selected"] = true;
    if (!on_path || h.children[depth].empty()) {
      items.push_back(values);
      continue;
    }
    opened = true;
    values["expanded"] = true;
    values["can_open"] = false;
    // The item's index, taken before it is pushed, keeps group names unique within the list.
    values["group"] = "group-" + std::to_string(items.size());
    items.push_back(values);
    branch.push_back(node.text);
    add_level(h, h.children[depth], depth + 1, branch, items);
    branch.pop_back();
    // The group is not empty, so the last item is a descendant of this node and ends its group.
    // With path a, b, where a has only b and b only d, d gets two entries: one for b's group, then
    // one for a's.
    items.back()["closes"].push_back(json::object());
  }
}

}  // namespace

json tree_items(const Hierarchy& hierarchy) {
  std::vector<ontologie::Neighbour> roots = hierarchy.roots;
  // Above a term on a cycle with no top term, the tree starts where the
  // cycle closes.
  if (!hierarchy.path.empty()) {
    const std::string& first = hierarchy.path.front();
    bool listed = std::any_of(roots.begin(), roots.end(),
                              [&first](const ontologie::Neighbour& n) { return n.text == first; });
    if (!listed) {
      long long count = static_cast<long long>(hierarchy.children.front().size());
      roots.insert(roots.begin(), {0, first, count});
    }
  }
  json items = json::array();
  std::vector<std::string> branch;
  add_level(hierarchy, roots, 0, branch, items);
  return items;
}

}  // namespace web
