#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "ontologie/exchange/natural_order.h"
#include "ontologie/ontology.h"
#include "ontologie/queries.h"

namespace ontologie {

namespace {

using Edge = std::pair<TermId, TermId>;  // general, specific

// What a walk has met: the terms with their texts, the relations among
// them, and the terms whose further neighbours were left out.
struct Met {
  std::set<TermId> nodes;
  std::set<Edge> edges;
  std::vector<std::pair<TermId, exchange::Cut>> cuts;  // the term, and what was left out
};

// Above so many steps from one term, the ones drawn are chosen by
// identifier rather than by reading all of their texts.
const std::size_t kMostSorted = 10000;

// Of one term's steps (to ids), those beyond the first fan_out are left
// out when fan_out is not 0: the first in natural order of their texts.
std::vector<TermId> kept(Database& db, const Layout& layout, std::vector<TermId> to,
                         std::size_t fan_out) {
  if (fan_out == 0 || to.size() <= fan_out) return to;
  if (to.size() > kMostSorted) {
    std::sort(to.begin(), to.end());
  } else {
    auto texts = term_texts(db, layout, to);
    std::sort(to.begin(), to.end(),
              [&texts](TermId a, TermId b) { return exchange::natural_less(texts[a], texts[b]); });
  }
  to.resize(fan_out);
  return to;
}

// Walks up to `levels` steps from start in direction, adding what it
// meets, but no further level once it has met more than `most` terms.
// Returns whether it went as far as asked (or as far as the relations go).
bool walk(Database& db, const Layout& layout, Direction direction, unsigned levels,
          const std::vector<TermId>& start, std::size_t most, std::size_t fan_out, Met& met) {
  std::vector<TermId> frontier = start;
  std::set<TermId> seen(start.begin(), start.end());
  for (unsigned level = 0; level < levels && !frontier.empty(); ++level) {
    if (met.nodes.size() > most) return false;
    std::map<TermId, std::vector<TermId>> from;
    for (auto [term, to] : steps(db, layout, direction, frontier)) from[term].push_back(to);
    std::vector<TermId> next;
    for (auto& [term, to] : from) {
      std::size_t all = to.size();
      std::vector<TermId> drawn = kept(db, layout, std::move(to), fan_out);
      for (TermId reached : drawn) {
        met.edges.insert(direction == Direction::UP ? Edge{reached, term} : Edge{term, reached});
        met.nodes.insert(reached);
        if (seen.insert(reached).second) next.push_back(reached);
      }
      if (drawn.size() < all) {
        met.cuts.push_back({term, {"", direction == Direction::DOWN, all - drawn.size()}});
      }
    }
    frontier = std::move(next);
  }
  return true;
}

}  // namespace

Neighbourhood neighbourhood(Database& db, const Layout& layout, const std::string& text,
                            unsigned up, unsigned down, std::size_t max_terms,
                            std::size_t fan_out) {
  std::vector<TermId> ids = term_ids(db, layout, text);
  Met met;
  met.nodes.insert(ids.begin(), ids.end());
  const std::size_t most = max_terms * kCountBeyondLimit;
  bool whole = walk(db, layout, Direction::UP, up, ids, most, fan_out, met);
  whole = walk(db, layout, Direction::DOWN, down, ids, most, fan_out, met) && whole;
  Neighbourhood found;
  if (met.nodes.size() > most) {
    // Too many to draw: counted by rows reached, without their texts.
    found.terms = met.nodes.size();
    found.counted_all = whole;
    return found;
  }
  auto texts = term_texts(db, layout, std::vector<TermId>(met.nodes.begin(), met.nodes.end()));
  std::set<std::string> names;
  for (const auto& [id, name] : texts) names.insert(name);
  found.terms = names.size();
  if (names.size() > max_terms) return found;
  found.picture.centre = text;
  found.picture.terms.assign(names.begin(), names.end());
  std::set<std::pair<std::string, std::string>> relations;
  for (auto [g, s] : met.edges) {
    if (texts.count(g) && texts.count(s)) relations.emplace(texts.at(g), texts.at(s));
  }
  found.picture.relations.assign(relations.begin(), relations.end());
  for (auto& [id, cut] : met.cuts) {
    if (!texts.count(id)) continue;
    cut.term = texts.at(id);
    found.picture.cuts.push_back(cut);
  }
  return found;
}

}  // namespace ontologie
