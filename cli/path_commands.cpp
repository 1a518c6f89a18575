// paths and common.
#include <algorithm>
#include <unordered_set>

#include "cli/commands.h"
#include "ontologie/graph.h"
#include "ontologie/ontology.h"
#include "ontologie/traversal.h"

namespace ontologie {

namespace {

// Writes every path from start up through reach that cannot go on without
// repeating a term, its terms joined by " > ". Each term's generalisations
// are taken in bytewise order, so the paths come out sorted.
void write_paths(Reach& reach, TermId start, std::ostream& out) {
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
  if (!can_go_on(start)) out << reach.text.at(start) << '\n';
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
    if (can_go_on(up)) continue;
    const char* separator = "";
    for (TermId id : path) {
      out << separator << reach.text.at(id);
      separator = " > ";
    }
    out << '\n';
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
    for (TermId up : found->second) next[i].push_back(node.at(up));
  }
  std::vector<int> component_of = strong_components(next).of;
  std::vector<char> has_below(ids.size(), 0);
  for (std::size_t v = 0; v < next.size(); ++v) {
    for (int w : next[v]) {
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

CommandAction add_paths(CLI::App& command) {
  auto term = add_term_argument(command, "TERM", "a stored term");
  return [term](Context& ctx) {
    Database& db = ctx.db();
    const Layout& layout = ctx.layout();
    std::vector<TermId> start = term_ids(db, layout, *term);
    Reach reach = traverse(db, layout, Direction::UP, start);
    for (TermId id : start) write_paths(reach, id, ctx.out());
    return EXIT_OK;
  };
}

CommandAction add_common(CLI::App& command) {
  auto first = add_term_argument(command, "TERM1", "a stored term");
  auto second = add_term_argument(command, "TERM2", "another stored term");
  return [first, second](Context& ctx) {
    Database& db = ctx.db();
    const Layout& layout = ctx.layout();
    std::vector<TermId> first_ids = term_ids(db, layout, *first);
    std::vector<TermId> second_ids = term_ids(db, layout, *second);
    Reach up_first = traverse(db, layout, Direction::UP, first_ids);
    Reach up_second = traverse(db, layout, Direction::UP, second_ids);
    std::unordered_set<TermId> common;
    for (const auto& entry : up_first.distance) {
      if (up_second.distance.count(entry.first)) common.insert(entry.first);
    }
    for (const std::string& text : lowest(up_first, common)) ctx.out() << text << '\n';
    return EXIT_OK;
  };
}

}  // namespace ontologie
