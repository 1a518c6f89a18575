// A term's neighbourhood drawn for its page: Graphviz's SVG, to be put in
// the page as it stands, with each term a link to its own page.
#ifndef ONTOLOGIE_WEB_PICTURE_H_
#define ONTOLOGIE_WEB_PICTURE_H_

#include <cstddef>
#include <string>

#include "ontologie/database.h"
#include "ontologie/layout.h"
#include "web/renderers.h"

namespace web {

// The most terms a page's picture holds: beyond, it is no longer readable
// at a page's width, and Graphviz would hold a worker long.
const std::size_t kMostTermsDrawn = 150;
// The most neighbours of one term drawn on each side, so that a row of them
// and its "+ N more" fit one row of the picture.
const std::size_t kMostNeighboursDrawn = 8;

struct DrawnNeighbourhood {
  std::string svg;          // empty when not drawn
  std::size_t terms = 0;    // in the neighbourhood, the term included
  bool too_many = false;    // more than kMostTermsDrawn: not drawn
  bool counted_all = true;  // false: there are more than terms
};

// term's neighbourhood, up and down steps each way, each term's node a
// link to its page, drawn by one of renderers.
DrawnNeighbourhood neighbourhood_svg(ontologie::Database& db, const ontologie::Layout& layout,
                                     Renderers& renderers, const std::string& term, unsigned up,
                                     unsigned down);

// svg (Graphviz's output) without the XML prologue and comments, and with
// every byte of a term shown as visible() shows it.
std::string page_svg(const std::string& svg);

}  // namespace web

#endif  // ONTOLOGIE_WEB_PICTURE_H_
