#include "ontologie/whole_graph.h"

#include <algorithm>
#include <unordered_set>

namespace ontologie {

WholeGraph load_whole_graph(Database& db, const Layout& layout) {
  WholeGraph graph;
  std::unordered_map<TermId, int> node;
  auto number = [&](TermId id) {
    auto [found, added] = node.emplace(id, static_cast<int>(graph.ids.size()));
    if (added) {
      graph.ids.push_back(id);
      graph.up.emplace_back();
    }
    return found->second;
  };
  std::unordered_set<TermId> generals, specifics;
  for (const Relation& relation : all_relations(db, layout)) {
    ++graph.relations;
    generals.insert(relation.general);
    specifics.insert(relation.specific);
    if (relation.general == relation.specific) {
      graph.self_related.push_back(relation.general);
      continue;
    }
    int specific = number(relation.specific);
    int general = number(relation.general);
    graph.up[specific].push_back(general);
  }
  graph.with_general = specifics.size();
  graph.with_specific = generals.size();
  return graph;
}

std::vector<std::string> cycle_paths(Database& db, const Layout& layout, const WholeGraph& graph) {
  std::vector<std::vector<int>> components = strong_components(graph.up);
  std::vector<int> component_of = component_numbers(graph.ids.size(), components);
  std::vector<int> cyclic;
  for (const std::vector<int>& component : components) {
    if (component.size() > 1) cyclic.insert(cyclic.end(), component.begin(), component.end());
  }
  std::vector<TermId> ids;
  for (int v : cyclic) ids.push_back(graph.ids[v]);
  std::unordered_map<TermId, std::string> texts = term_texts(db, layout, ids);
  std::sort(cyclic.begin(), cyclic.end(),
            [&](int a, int b) { return texts.at(graph.ids[a]) < texts.at(graph.ids[b]); });
  std::vector<int> rank(graph.ids.size(), 0);
  for (std::size_t i = 0; i < cyclic.size(); ++i) rank[cyclic[i]] = static_cast<int>(i);

  std::vector<std::vector<int>> cycles;
  for (const std::vector<int>& component : components) {
    elementary_cycles(graph.up, component, component_of, rank, kCycleLimit, cycles);
  }
  std::vector<std::string> paths;
  for (const std::vector<int>& cycle : cycles) {
    std::string path;
    for (int v : cycle) path += texts.at(graph.ids[v]) + " > ";
    paths.push_back(path + texts.at(graph.ids[cycle.front()]));
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

}  // namespace ontologie
