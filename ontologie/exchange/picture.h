// The DOT text of a picture of some terms and the relations among them, as
// draw shows a term's neighbourhood: readable however many terms share a
// generalisation, in the face of the pages (system-ui, else DejaVu Sans).
#ifndef ONTOLOGIE_EXCHANGE_PICTURE_H_
#define ONTOLOGIE_EXCHANGE_PICTURE_H_

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace ontologie::exchange {

// Where a picture leaves out some of a term's neighbours.
struct Cut {
  std::string term;
  bool below = true;       // its specialisations; false: its generalisations
  std::size_t hidden = 0;  // how many of them are not drawn
};

struct Picture {
  std::string centre;                                          // drawn set apart
  std::vector<std::string> terms;                              // each once, the centre among them
  std::vector<std::pair<std::string, std::string>> relations;  // general, specific
  std::vector<Cut> cuts;                                       // each drawn as "+ N more"
};

// The label that stands for the empty term, which has no text to show.
extern const char kEmptyTermLabel[];

// The font family list that the picture's text is set in, as Graphviz
// measures it and as the SVG names it.
extern const char kPictureFont[];

// Terms side by side in one row, at most; more specialisations of one term
// (or generalisations) are wrapped into further rows below (above) it.
const std::size_t kPictureRowWidth = 10;

// The resolution of draw's PNG: its 14-point text is 37 pixels high, and
// the file says so, so that it prints at its natural size legibly.
const double kPictureDpi = 192;

// The address a term's node links to, for a picture put in a page; and the
// address of the rest of a cut term's neighbours (below: specialisations).
using TermLink = std::function<std::string(const std::string& term)>;
using CutLink = std::function<std::string(const std::string& term, bool below)>;

struct DotOptions {
  std::size_t row_width = kPictureRowWidth;
  TermLink link;     // when given, each term's node links where it says, in the links' colour
  CutLink cut_link;  // when given, each "+ N more" links where it says
  double dpi = 0;    // a bitmap's dots per inch; 0 leaves Graphviz's 96
};

// A digraph from each general term down to its specific ones, terms and
// relations in natural order (wide2 before wide10) from left to right.
std::string picture_dot(const Picture& picture, const DotOptions& options = {});

}  // namespace ontologie::exchange

#endif  // ONTOLOGIE_EXCHANGE_PICTURE_H_
