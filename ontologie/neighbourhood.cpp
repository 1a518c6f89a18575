#include <set>
#include <utility>

#include "ontologie/ontology.h"
#include "ontologie/queries.h"

namespace ontologie {

namespace {

using Edge = std::pair<TermId, TermId>;  // general, specific

// Walks up to `levels` steps from start in direction, adding what it
// meets, but no further level once nodes holds more than `most`. Returns
// whether it went as far as asked (or as far as the relations go).
bool walk(Database& db, const Layout& layout, Direction direction, unsigned levels,
          const std::vector<TermId>& start, std::size_t most, std::set<TermId>& nodes,
          std::set<Edge>& edges) {
  std::vector<TermId> frontier = start;
  std::set<TermId> seen(start.begin(), start.end());
  for (unsigned level = 0; level < levels && !frontier.empty(); ++level) {
    if (nodes.size() > most) return false;
    std::vector<TermId> next;
    for (auto [from, to] : steps(db, layout, direction, frontier)) {
      edges.insert(direction == Direction::UP ? Edge{to, from} : Edge{from, to});
      nodes.insert(to);
      if (seen.insert(to).second) next.push_back(to);
    }
    frontier = std::move(next);
  }
  return true;
}

}  // namespace

Neighbourhood neighbourhood(Database& db, const Layout& layout, const std::string& text,
                            unsigned up, unsigned down, std::size_t max_terms) {
  std::vector<TermId> ids = term_ids(db, layout, text);
  std::set<TermId> nodes(ids.begin(), ids.end());
  std::set<Edge> edges;
  const std::size_t most = max_terms * kCountBeyondLimit;
  bool whole = walk(db, layout, Direction::UP, up, ids, most, nodes, edges);
  whole = walk(db, layout, Direction::DOWN, down, ids, most, nodes, edges) && whole;
  Neighbourhood found;
  if (nodes.size() > most) {
    // Too many to draw: counted by rows reached, without their texts.
    found.terms = nodes.size();
    found.counted_all = whole;
    return found;
  }
  auto texts = term_texts(db, layout, std::vector<TermId>(nodes.begin(), nodes.end()));
  std::set<std::string> names;
  for (const auto& [id, name] : texts) names.insert(name);
  found.terms = names.size();
  if (names.size() > max_terms) return found;
  found.picture.centre = text;
  found.picture.terms.assign(names.begin(), names.end());
  std::set<std::pair<std::string, std::string>> relations;
  for (auto [g, s] : edges) {
    if (texts.count(g) && texts.count(s)) relations.emplace(texts.at(g), texts.at(s));
  }
  found.picture.relations.assign(relations.begin(), relations.end());
  return found;
}

}  // namespace ontologie
