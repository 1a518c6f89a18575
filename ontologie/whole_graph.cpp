#include "ontologie/whole_graph.h"

#include <algorithm>

#include "ontologie/statements.h"

namespace ontologie {

namespace {

std::size_t distinct(std::vector<TermId>& ids) {
  std::sort(ids.begin(), ids.end());
  return static_cast<std::size_t>(std::unique(ids.begin(), ids.end()) - ids.begin());
}

// Every stored identifier, sorted.
std::vector<TermId> stored_ids(Database& db, const Layout& layout) {
  std::vector<TermId> ids;
  db.each_row(sql::all_term_ids(layout), [&ids](const Row& row) { ids.push_back(row.number(0)); });
  std::sort(ids.begin(), ids.end());
  return ids;
}

// The relations between stored terms; the others go to dangling. Both
// tables are read as they lie, at once on two connections, and joined here:
// the database's join of a million relations with the terms took several
// times as long, and check joined them twice.
std::vector<Relation> split_relations(Database& db, const Layout& layout,
                                      std::vector<Relation>& dangling) {
  auto reading = beside(db, [&layout](Database& own) { return stored_ids(own, layout); });
  std::vector<Relation> relations;
  db.each_row(sql::all_relations(layout), [&relations](const Row& row) {
    relations.push_back(Relation{row.number(0), row.number(1)});
  });
  const std::vector<TermId> stored = reading.get();
  auto is_stored = [&stored](TermId id) {
    return std::binary_search(stored.begin(), stored.end(), id);
  };
  auto kept = relations.begin();
  for (const Relation& relation : relations) {
    if (is_stored(relation.general) && is_stored(relation.specific))
      *kept++ = relation;
    else
      dangling.push_back(relation);
  }
  relations.erase(kept, relations.end());
  return relations;
}

}  // namespace

WholeGraph load_whole_graph(Database& db, const Layout& layout) {
  WholeGraph graph;
  std::vector<Relation> relations = split_relations(db, layout, graph.dangling);
  graph.relations = relations.size();
  std::vector<TermId> generals, specifics;
  generals.reserve(relations.size());
  specifics.reserve(relations.size());
  for (const Relation& relation : relations) {
    generals.push_back(relation.general);
    specifics.push_back(relation.specific);
  }
  graph.with_specific = distinct(generals);
  graph.with_general = distinct(specifics);
  generals.clear();
  specifics.clear();

  for (const Relation& relation : relations) {
    if (relation.general == relation.specific) {
      graph.self_related.push_back(relation.general);
    } else {
      graph.ids.push_back(relation.general);
      graph.ids.push_back(relation.specific);
    }
  }
  graph.ids.resize(distinct(graph.ids));
  graph.ids.shrink_to_fit();
  auto node = [&graph](TermId id) {
    return static_cast<int>(std::lower_bound(graph.ids.begin(), graph.ids.end(), id) -
                            graph.ids.begin());
  };
  graph.up.resize(graph.ids.size());
  for (const Relation& relation : relations) {
    if (relation.general != relation.specific) {
      graph.up[node(relation.specific)].push_back(node(relation.general));
    }
  }
  return graph;
}

std::vector<std::string> cycle_paths(Database& db, const Layout& layout, const WholeGraph& graph) {
  Components components = strong_components(graph.up);
  std::vector<std::vector<int>> tangles = cyclic_components(components);
  std::vector<int> cyclic;
  for (const std::vector<int>& tangle : tangles)
    cyclic.insert(cyclic.end(), tangle.begin(), tangle.end());
  std::vector<TermId> ids;
  for (int v : cyclic) ids.push_back(graph.ids[v]);
  std::unordered_map<TermId, std::string> texts = term_texts(db, layout, ids);
  std::sort(cyclic.begin(), cyclic.end(),
            [&](int a, int b) { return texts.at(graph.ids[a]) < texts.at(graph.ids[b]); });
  std::vector<int> rank(graph.ids.size(), 0);
  for (std::size_t i = 0; i < cyclic.size(); ++i) rank[cyclic[i]] = static_cast<int>(i);

  std::vector<std::vector<int>> cycles;
  for (const std::vector<int>& tangle : tangles) {
    elementary_cycles(graph.up, tangle, components.of, rank, kCycleLimit, cycles);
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
