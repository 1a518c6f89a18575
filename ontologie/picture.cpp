// A picture of a term's neighbourhood, as DOT.
#include <set>
#include <sstream>
#include <utility>

#include "ontologie/exchange/dot.h"
#include "ontologie/queries.h"

namespace ontologie {

namespace {

using Edge = std::pair<TermId, TermId>;  // general, specific

// Walks `levels` steps from `start` in `direction`, adding what it meets.
void walk(Database& db, const Layout& layout, Direction direction, unsigned levels,
          const std::vector<TermId>& start, std::set<TermId>& nodes, std::set<Edge>& edges) {
  std::vector<TermId> frontier = start;
  // The start terms count as seen, so a cycle leading back to one of them does not expand it
  // again.
  std::set<TermId> seen(start.begin(), start.end());
  for (unsigned level = 0; level < levels && !frontier.empty(); ++level) {
    std::vector<TermId> next;
    for (auto [from, to] : steps(db, layout, direction, frontier)) {
      // The general term goes first whichever way the walk runs: a step up from 5 to 3 and a step
      // down from 3 to 5 both give (3, 5), kept once.
      edges.insert(direction == Direction::UP ? Edge{to, from} : Edge{from, to});
      nodes.insert(to);
      // Tested after the edge is recorded, so a relation back to a seen term is still drawn.
      if (seen.insert(to).second) next.push_back(to);
    }
    frontier = std::move(next);
  }
}

}  // namespace

std::string neighbourhood_dot(Database& db, const Layout& layout, const std::string& term,
                              unsigned up, unsigned down) {
  std::vector<TermId> ids = term_ids(db, layout, term);
  std::set<TermId> nodes(ids.begin(), ids.end());
  std::set<Edge> edges;
  walk(db, layout, Direction::UP, up, ids, nodes, edges);
  // Starts again from the term itself, not from the generalisations just found, so their other
  // specialisations are not pulled in.
  walk(db, layout, Direction::DOWN, down, ids, nodes, edges);
  auto texts = term_texts(db, layout, std::vector<TermId>(nodes.begin(), nodes.end()));
  std::set<std::string> names;
  for (const auto& [id, text] : texts) names.insert(text);
  std::set<std::pair<std::string, std::string>> lines;
  // Relations become pairs of texts, so identifiers sharing a text merge into one box; an end
  // without a text drops the relation.
  for (auto [g, s] : edges)
    if (texts.count(g) && texts.count(s)) lines.emplace(texts.at(g), texts.at(s));
  std::ostringstream dot;
  dot << "digraph ontologie {\n  node [shape=box];\n";
  for (const std::string& name : names)
    dot << "  " << exchange::dot_id(name)
        << (name == term ? " [style=filled, fillcolor=lightgrey]" : "") << ";\n";
  for (const auto& [g, s] : lines)
    dot << "  " << exchange::dot_id(g) << " -> " << exchange::dot_id(s) << ";\n";
  dot << "}\n";
  return dot.str();
}

}  // namespace ontologie
