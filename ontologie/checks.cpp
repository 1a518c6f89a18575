// The check and the figures of the whole ontology.
#include <algorithm>
#include <unordered_map>

#include "ontologie/error.h"
#include "ontologie/history.h"
#include "ontologie/queries.h"
#include "ontologie/statements.h"
#include "ontologie/tables.h"
#include "ontologie/whole_graph.h"

namespace ontologie {

namespace {

// Relations of which one side names no stored term, the missing side shown
// as #IDENTIFIER.
std::vector<std::string> missing_terms(Database& db, const Layout& layout,
                                       const WholeGraph& graph) {
  std::vector<TermId> sides;
  for (const Relation& relation : graph.dangling) {
    sides.push_back(relation.general);
    sides.push_back(relation.specific);
  }
  std::unordered_map<TermId, std::string> texts = term_texts(db, layout, sides);
  auto side = [&texts](TermId id) {
    auto found = texts.find(id);
    return found == texts.end() ? "#" + std::to_string(id) : found->second;
  };
  std::vector<std::string> lines;
  for (const Relation& relation : graph.dangling)
    lines.push_back("missing term: " + side(relation.general) + "\t" + side(relation.specific));
  std::sort(lines.begin(), lines.end());
  return lines;
}

// Texts stored in more than one row: runs of equal texts in the sorted
// listing, which needs no grouping table in the database.
std::vector<std::string> duplicates(Database& db, const Layout& layout) {
  std::vector<std::string> lines;
  std::string previous;
  long count = 0;
  auto flush = [&]() {
    if (count > 1) lines.push_back("duplicate: " + previous + "\t" + std::to_string(count));
  };
  each_term(db, layout, [&](std::string_view term) {
    if (count > 0 && term == previous) {
      ++count;
      return;
    }
    flush();
    previous = term;
    count = 1;
  });
  flush();
  return lines;
}

std::vector<std::string> self_relations(Database& db, const Layout& layout,
                                        const WholeGraph& graph) {
  std::vector<std::string> lines;
  for (auto& entry : term_texts(db, layout, graph.self_related)) {
    lines.push_back("self-relation: " + entry.second);
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

// The most relations on a path up, a cycle counted as one term.
std::size_t longest_path(const WholeGraph& graph) {
  Components components = strong_components(graph.up);
  // The nodes by component, so that each component comes after every one
  // that its steps lead to.
  std::vector<int> first(components.count + 1, 0);
  for (int c : components.of) ++first[c + 1];
  for (int c = 0; c < components.count; ++c) first[c + 1] += first[c];
  std::vector<int> order(graph.up.size());
  std::vector<int> filled(first.begin(), first.end() - 1);
  for (std::size_t v = 0; v < graph.up.size(); ++v) order[filled[components.of[v]]++] = v;

  std::vector<std::size_t> length(components.count, 0);
  std::size_t longest = 0;
  for (int v : order) {
    int c = components.of[v];
    for (int w : graph.up[v]) {
      int above = components.of[w];
      if (above != c) length[c] = std::max(length[c], length[above] + 1);
    }
    longest = std::max(longest, length[c]);
  }
  return longest;
}

// The findings about the relations, whose graph is built here.
std::vector<std::string> graph_findings(Database& db, const Layout& layout) {
  WholeGraph graph = load_whole_graph(db, layout);
  std::vector<std::string> findings;
  for (const std::string& cycle : cycle_paths(db, layout, graph)) {
    findings.push_back("cycle: " + cycle);
  }
  if (findings.size() >= kCycleLimit) {
    findings.push_back("cycle: more than " + std::to_string(kCycleLimit) + ", not listed");
  }
  auto add = [&findings](std::vector<std::string> lines) {
    for (std::string& line : lines) findings.push_back(std::move(line));
  };
  add(self_relations(db, layout, graph));
  add(missing_terms(db, layout, graph));
  return findings;
}

}  // namespace

std::vector<std::string> check_findings(Database& db, const Layout& layout) {
  // The table check, the sorted listing of the terms and the graph each
  // take a while, mostly in the database: they run at once, on three
  // connections.
  auto checking = beside(db, [&layout](Database& own) { return crashed_tables(own, layout); });
  auto listing = beside(db, [&layout](Database& own) { return duplicates(own, layout); });
  auto recording = beside(db, [&layout](Database& own) { return record_findings(own, layout); });
  std::vector<std::string> findings;
  bool failed = false;
  try {
    findings = graph_findings(db, layout);
  } catch (const Error&) {
    failed = true;
  }
  // What a crashed table yields is no finding about the ontology, nor is
  // the failure of reading one.
  std::vector<std::string> crashed = checking.get();
  if (!crashed.empty()) {
    throw Error(ErrorKind::database_refused, crashed_tables_message(db.name(), crashed));
  }
  // The database's check clears the mark of a crashed table whose rows it
  // finds whole, so that a read that the mark refused is worth one more
  // try now; any other failure simply recurs.
  if (failed) findings = graph_findings(db, layout);
  std::vector<std::string> lines;
  try {
    lines = listing.get();
  } catch (const Error&) {
    lines = duplicates(db, layout);
  }
  for (std::string& line : lines) findings.push_back(std::move(line));
  for (std::string& line : recording.get()) findings.push_back(std::move(line));
  std::string index = search_index_finding(db, layout);
  if (!index.empty()) findings.push_back(index);
  return findings;
}

Figures figures(Database& db, const Layout& layout) {
  Figures result;
  // Counting the rows of InnoDB's terms walks the whole table: beside the graph.
  auto counting =
      beside(db, [&layout](Database& own) { return own.number(sql::count_rows(layout.terms)); });
  WholeGraph graph = load_whole_graph(db, layout);
  result.terms = counting.get();
  result.cycles = cycle_paths(db, layout, graph).size();
  result.more_cycles = result.cycles >= kCycleLimit;
  result.relations = graph.relations;
  result.top_terms = result.terms - static_cast<long long>(graph.with_general);
  result.leaves = result.terms - static_cast<long long>(graph.with_specific);
  result.longest_path = longest_path(graph);
  return result;
}

}  // namespace ontologie
