#include "web/picture.h"

#include <map>

#include "ontologie/exchange/picture.h"
#include "ontologie/exchange/render.h"
#include "ontologie/queries.h"
#include "web/page_values.h"
#include "web/replies.h"

namespace web {

namespace {

// A line of Graphviz's SVG as the page shows it: in a label's text the
// bytes without a glyph set apart as the rest of the page does, elsewhere
// (the links' titles) spelled out alone.
std::string shown_line(std::string_view line) {
  std::size_t open = line.find("<text");
  std::size_t start = open == std::string_view::npos ? open : line.find('>', open);
  std::size_t end = start == std::string_view::npos ? start : line.find("</text>", start);
  if (end == std::string_view::npos) return visible(line);
  std::string shown = visible(line.substr(0, start + 1));
  for (const VisiblePiece& piece : visible_pieces(line.substr(start + 1, end - start - 1))) {
    shown += piece.escaped ? "<tspan class=\"byte\">" + piece.text + "</tspan>" : piece.text;
  }
  return shown + visible(line.substr(end));
}

using ontologie::exchange::Picture;

// The picture with each term's label spelled as the page shows it, so that
// Graphviz sizes each node for the text it will show; to_stored maps the
// labels back to the stored terms their links lead to. A term whose
// spelling another term's already has keeps its own text, since two nodes
// may not share a name.
Picture shown_picture(const Picture& found, std::map<std::string, std::string>& to_stored) {
  std::map<std::string, std::string> shown;
  for (const std::string& term : found.terms) {
    std::string label = visible(term);
    if (to_stored.count(label) != 0) label = term;
    to_stored[label] = term;
    shown[term] = label;
  }
  Picture picture;
  picture.centre = shown.count(found.centre) != 0 ? shown[found.centre] : found.centre;
  for (const std::string& term : found.terms) picture.terms.push_back(shown[term]);
  for (const auto& [general, specific] : found.relations) {
    picture.relations.emplace_back(shown[general], shown[specific]);
  }
  for (ontologie::exchange::Cut cut : found.cuts) {
    cut.term = shown[cut.term];
    picture.cuts.push_back(cut);
  }
  return picture;
}

}  // namespace

std::string page_svg(const std::string& svg) {
  std::size_t start = svg.find("<svg");
  if (start == std::string::npos) return "";
  std::string out = svg.substr(start);
  // Graphviz's comments repeat the terms; a page has no use for them.
  for (std::size_t open = out.find("<!--"); open != std::string::npos;
       open = out.find("<!--", open)) {
    std::size_t end = out.find("-->", open);
    out.erase(open, end == std::string::npos ? std::string::npos : end + 3 - open);
  }
  // Graphviz passes a term's bytes through as they are, and control
  // characters are not even allowed in XML.
  std::string shown;
  for (std::size_t line = 0; line < out.size();) {
    std::size_t end = out.find('\n', line);
    if (end == std::string::npos) end = out.size();
    shown += shown_line(std::string_view(out).substr(line, end - line));
    if (end < out.size()) shown += '\n';
    line = end + 1;
  }
  return shown;
}

DrawnNeighbourhood neighbourhood_svg(ontologie::Database& db, const ontologie::Layout& layout,
                                     Renderers& renderers, const std::string& term, unsigned up,
                                     unsigned down) {
  ontologie::Neighbourhood found =
      ontologie::neighbourhood(db, layout, term, up, down, kMostTermsDrawn, kMostNeighboursDrawn);
  DrawnNeighbourhood drawn;
  drawn.terms = found.terms;
  drawn.counted_all = found.counted_all;
  if (found.terms > kMostTermsDrawn) {
    drawn.too_many = true;
    return drawn;
  }
  std::map<std::string, std::string> to_stored;
  Picture picture = shown_picture(found.picture, to_stored);
  ontologie::exchange::DotOptions options;
  options.link = [&to_stored](const std::string& label) { return term_href(to_stored[label]); };
  // The rest of a term's neighbours are in the lists on its page.
  options.cut_link = [&to_stored](const std::string& label, bool below) {
    return term_href(to_stored[label]) + (below ? "#narrower-heading" : "#broader-heading");
  };
  std::string dot = ontologie::exchange::picture_dot(picture, options);
  try {
    drawn.svg = page_svg(renderers.draw(dot));
  } catch (const ontologie::exchange::RenderError& e) {
    log_line(std::string("ontologie serve: picture: ") + e.what());
  }
  return drawn;
}

}  // namespace web
