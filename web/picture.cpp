#include "web/picture.h"

#include "ontologie/exchange/picture.h"
#include "ontologie/exchange/render.h"
#include "ontologie/queries.h"
#include "web/page_values.h"
#include "web/replies.h"

namespace web {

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
  // Graphviz passes a term's bytes through as they are: control characters
  // and bytes that are not UTF-8 are shown as on the rest of the page.
  std::string shown;
  for (std::size_t line = 0; line < out.size();) {
    std::size_t end = out.find('\n', line);
    if (end == std::string::npos) end = out.size();
    shown += visible(std::string_view(out).substr(line, end - line));
    if (end < out.size()) shown += '\n';
    line = end + 1;
  }
  return shown;
}

DrawnNeighbourhood neighbourhood_svg(ontologie::Database& db, const ontologie::Layout& layout,
                                     const std::string& term, unsigned up, unsigned down) {
  ontologie::Neighbourhood found =
      ontologie::neighbourhood(db, layout, term, up, down, kMostTermsDrawn);
  DrawnNeighbourhood drawn;
  drawn.terms = found.terms;
  drawn.counted_all = found.counted_all;
  if (found.terms > kMostTermsDrawn) {
    drawn.too_many = true;
    return drawn;
  }
  std::string dot = ontologie::exchange::picture_dot(
      found.picture, ontologie::exchange::kPictureRowWidth, term_href);
  try {
    drawn.svg = page_svg(ontologie::exchange::render_to_memory(dot, "svg"));
  } catch (const ontologie::exchange::RenderError& e) {
    log_line(std::string("ontologie serve: picture: ") + e.what());
  }
  return drawn;
}

}  // namespace web
