// Paths up from a term, and the lowest common generalisations of two.
#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "ontologie/graph.h"
#include "ontologie/queries.h"
#include "ontologie/traversal.h"

namespace ontologie {

namespace {

// Hands visit every path from start up through reach that cannot go on
// without repeating a term. Each term's generalisations are taken in
// bytewise order, so the paths come out sorted, and the first of a path's
// last term is where its cycle closes, if it has any.
void visit_paths(Reach& reach, TermId start, const PathVisitor& visit) {
  auto by_text = [&reach](TermId a, TermId b) { return reach.text.at(a) < reach.text.at(b); };
  for (auto& entry : reach.next) std::sort(entry.second.begin(), entry.second.end(), by_text);
  static const std::vector<TermId> kNone;
  auto generalisations = [&reach](TermId id) -> const std::vector<TermId>& {
    auto found = reach.next.find(id);
    return found == reach.next.end() ? kNone : found->second;
  };

  std::vector<TermId> path{start};
  std::unordered_set<TermId> on_path{start};
  std::vector<std::size_t> position{0};
  auto can_go_on = [&](TermId id) {
    for (TermId up : generalisations(id)) {
      if (!on_path.count(up)) return true;
    }
    return false;
  };
  std::vector<std::string_view> texts;
  auto hand_over = [&]() {
    texts.clear();
    for (TermId id : path) texts.push_back(reach.text.at(id));
    const std::vector<TermId>& ups = generalisations(path.back());
    std::optional<std::string_view> loops_to;
    if (!ups.empty()) loops_to = reach.text.at(ups.front());
    visit(texts, loops_to);
  };
  if (!can_go_on(start)) hand_over();
  while (!path.empty()) {
    const std::vector<TermId>& ups = generalisations(path.back());
    std::size_t& i = position.back();
    while (i < ups.size() && on_path.count(ups[i])) ++i;
    if (i == ups.size()) {
      on_path.erase(path.back());
      path.pop_back();
      position.pop_back();
      continue;
    }
    TermId up = ups[i++];
    path.push_back(up);
    on_path.insert(up);
    position.push_back(0);
    if (!can_go_on(up)) hand_over();
  }
}

// The terms of common (an upward-closed set of reach's terms) that have no
// other term of common below them; terms on one cycle stand together.
std::vector<std::string> lowest(const Reach& reach, const std::unordered_set<TermId>& common) {
  std::vector<TermId> ids(common.begin(), common.end());
  std::unordered_map<TermId, int> node;
  for (std::size_t i = 0; i < ids.size(); ++i) node.emplace(ids[i], static_cast<int>(i));
  Digraph next(ids.size());
  for (std::size_t i = 0; i < ids.size(); ++i) {
    auto found = reach.next.find(ids[i]);
    if (found == reach.next.end()) continue;
    // at() relies on common being upward closed: whatever is above a term that both searches
    // reached was reached by both as well.
    for (TermId up : found->second) next[i].push_back(node.at(up));
  }
  std::vector<int> component_of = strong_components(next).of;
  // Indexed by component; there are never more components than terms, so this size is enough.
  std::vector<char> has_below(ids.size(), 0);
  for (std::size_t v = 0; v < next.size(); ++v) {
    for (int w : next[v]) {
      // The edge leads up from v to w, so w's component has a term below it. Edges inside a
      // component do not count: two terms that generalise each other, with nothing below, are both
      // returned, where otherwise each would rule out the other.
      if (component_of[w] != component_of[v]) has_below[component_of[w]] = 1;
    }
  }
  std::vector<std::string> texts;
  for (std::size_t v = 0; v < ids.size(); ++v) {
    if (!has_below[component_of[v]]) texts.push_back(reach.text.at(ids[v]));
  }
  std::sort(texts.begin(), texts.end());
  return texts;
}

}  // namespace

void each_path_up(Database& db, const Layout& layout, const std::string& term,
                  const PathVisitor& visit) {
  std::vector<TermId> start = term_ids(db, layout, term);
  Reach reach = traverse(db, layout, Direction::UP, start);
  for (TermId id : start) visit_paths(reach, id, visit);
}

std::vector<std::string> lowest_common(Database& db, const Layout& layout, const std::string& first,
                                       const std::string& second) {
  std::vector<TermId> first_ids = term_ids(db, layout, first);
  std::vector<TermId> second_ids = term_ids(db, layout, second);
  Reach up_first = traverse(db, layout, Direction::UP, first_ids);
  Reach up_second = traverse(db, layout, Direction::UP, second_ids);
  std::unordered_set<TermId> common;
  // The starting terms belong to their own reach, so when second is itself above first, it can be
  // the answer.
  for (const auto& entry : up_first.text) {
    if (up_second.text.count(entry.first)) common.insert(entry.first);
  }
  return lowest(up_first, common);
}

}  // namespace ontologie
