// draw: a picture of a term's neighbourhood, its generalisations up to N
// steps above and its specialisations down to N steps below.
#include <memory>
#include <set>
#include <sstream>
#include <utility>

#include "cli/commands.h"
#include "ontologie/exchange/dot.h"
#include "ontologie/exchange/render.h"
#include "ontologie/ontology.h"

namespace ontologie {
namespace {

struct DrawOptions {
  std::string term;
  unsigned up = 1;
  unsigned down = 1;
  std::string output;
};

using Edge = std::pair<TermId, TermId>;  // general, specific

// Walks `levels` steps from `start` in `direction`, adding what it meets.
void walk(Database& db, const Layout& layout, Direction direction, unsigned levels,
          const std::vector<TermId>& start, std::set<TermId>& nodes, std::set<Edge>& edges) {
  std::vector<TermId> frontier = start;
  std::set<TermId> seen(start.begin(), start.end());
  for (unsigned level = 0; level < levels && !frontier.empty(); ++level) {
    std::vector<TermId> next;
    for (auto [from, to] : steps(db, layout, direction, frontier)) {
      edges.insert(direction == Direction::UP ? Edge{to, from} : Edge{from, to});
      nodes.insert(to);
      if (seen.insert(to).second) next.push_back(to);
    }
    frontier = std::move(next);
  }
}

// The neighbourhood as DOT, the term itself filled.
std::string neighbourhood_dot(Database& db, const Layout& layout, const DrawOptions& options) {
  std::vector<TermId> ids = term_ids(db, layout, options.term);
  std::set<TermId> nodes(ids.begin(), ids.end());
  std::set<Edge> edges;
  walk(db, layout, Direction::UP, options.up, ids, nodes, edges);
  walk(db, layout, Direction::DOWN, options.down, ids, nodes, edges);
  auto texts = term_texts(db, layout, std::vector<TermId>(nodes.begin(), nodes.end()));
  std::set<std::string> names;
  for (const auto& [id, text] : texts) names.insert(text);
  std::set<std::pair<std::string, std::string>> lines;
  for (auto [g, s] : edges)
    if (texts.count(g) && texts.count(s)) lines.emplace(texts.at(g), texts.at(s));
  std::ostringstream dot;
  dot << "digraph ontologie {\n  node [shape=box];\n";
  for (const std::string& name : names)
    dot << "  " << exchange::dot_id(name)
        << (name == options.term ? " [style=filled, fillcolor=lightgrey]" : "") << ";\n";
  for (const auto& [g, s] : lines)
    dot << "  " << exchange::dot_id(g) << " -> " << exchange::dot_id(s) << ";\n";
  dot << "}\n";
  return dot.str();
}

int run_draw(const DrawOptions& options, Context& ctx) {
  std::optional<std::string> format = exchange::picture_format(options.output);
  if (!format) throw Failure::usage("-o: the file name must end in .svg or .png");
  std::string dot = neighbourhood_dot(ctx.db(), ctx.layout(), options);
  try {
    exchange::render(dot, *format, options.output);
  } catch (const exchange::RenderError& e) {
    throw Failure::bad_input(options.output, 0, e.what());
  }
  return EXIT_OK;
}

}  // namespace

CommandAction add_draw(CLI::App& command) {
  auto options = std::make_shared<DrawOptions>();
  command.add_option("TERM", options->term, "the term at the centre")->required();
  command.add_option("--up", options->up, "steps of generalisations to show")
      ->capture_default_str();
  command.add_option("--down", options->down, "steps of specialisations to show")
      ->capture_default_str();
  command.add_option("-o,--output", options->output, "picture to write, FILE.svg or FILE.png")
      ->type_name("FILE")
      ->required();
  return [options](Context& ctx) { return run_draw(*options, ctx); };
}

}  // namespace ontologie
