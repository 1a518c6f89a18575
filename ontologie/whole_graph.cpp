#include "ontologie/whole_graph.h"

#include <algorithm>
#include <cstdint>

#include "ontologie/statements.h"

namespace ontologie {

namespace {

// The tables mostly hand their identifiers over in order already.
void sort_ids(std::vector<TermId>& ids) {
  if (!std::is_sorted(ids.begin(), ids.end())) std::sort(ids.begin(), ids.end());
}

std::size_t distinct(std::vector<TermId>& ids) {
  sort_ids(ids);
  return static_cast<std::size_t>(std::unique(ids.begin(), ids.end()) - ids.begin());
}

// Finds identifiers among a sorted set of distinct ones and numbers them by
// their place in it. Identifiers lie close together as a rule: a bit for
// each number of their range, with the count of the bits before each word,
// answers at once; a range too wide for that falls back to a binary search.
class IdIndex {
 public:
  explicit IdIndex(const std::vector<TermId>& ids) : ids_(ids) {
    if (ids.empty()) return;
    low_ = ids.front();
    const std::uint64_t span = offset(ids.back());
    if (span / 64 > ids.size() + 1024) return;  // sparse: no more than a word per identifier
    bits_.assign(span / 64 + 1, 0);
    for (TermId id : ids) {
      std::uint64_t at = offset(id);
      bits_[at / 64] |= std::uint64_t{1} << (at % 64);
    }
    before_.resize(bits_.size());
    std::uint32_t count = 0;
    for (std::size_t w = 0; w < bits_.size(); ++w) {
      before_[w] = count;
      count += static_cast<std::uint32_t>(__builtin_popcountll(bits_[w]));
    }
  }

  bool contains(TermId id) const {
    if (bits_.empty()) return std::binary_search(ids_.begin(), ids_.end(), id);
    if (id < low_ || offset(id) / 64 >= bits_.size()) return false;
    std::uint64_t at = offset(id);
    return (bits_[at / 64] >> (at % 64)) & 1;
  }

  // The place of id, which the set contains.
  int place(TermId id) const {
    if (bits_.empty())
      return static_cast<int>(std::lower_bound(ids_.begin(), ids_.end(), id) - ids_.begin());
    std::uint64_t at = offset(id);
    std::uint64_t lower = bits_[at / 64] & ((std::uint64_t{1} << (at % 64)) - 1);
    return static_cast<int>(before_[at / 64] + __builtin_popcountll(lower));
  }

 private:
  std::uint64_t offset(TermId id) const {
    return static_cast<std::uint64_t>(id) - static_cast<std::uint64_t>(low_);
  }

  const std::vector<TermId>& ids_;
  TermId low_ = 0;
  std::vector<std::uint64_t> bits_;
  std::vector<std::uint32_t> before_;
};

// Every stored identifier, sorted.
std::vector<TermId> stored_ids(Database& db, const Layout& layout) {
  std::vector<TermId> ids;
  db.each_row(sql::all_term_ids(layout), [&ids](const Row& row) { ids.push_back(row.number(0)); });
  sort_ids(ids);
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
  const IdIndex index(stored);
  auto is_stored = [&index](TermId id) { return index.contains(id); };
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
  // Freed, not just emptied: the graph built next needs the room.
  std::vector<TermId>().swap(generals);
  std::vector<TermId>().swap(specifics);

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
  const IdIndex nodes(graph.ids);
  auto node = [&nodes](TermId id) { return nodes.place(id); };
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
