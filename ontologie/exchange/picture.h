// The DOT text of a picture of some terms and the relations among them, as
// draw shows a term's neighbourhood: readable however many terms share a
// generalisation.
#ifndef ONTOLOGIE_EXCHANGE_PICTURE_H_
#define ONTOLOGIE_EXCHANGE_PICTURE_H_

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace ontologie::exchange {

struct Picture {
  std::string centre;                                          // drawn filled
  std::vector<std::string> terms;                              // each once, the centre among them
  std::vector<std::pair<std::string, std::string>> relations;  // general, specific
};

// The label that stands for the empty term, which has no text to show.
extern const char kEmptyTermLabel[];

// Terms side by side in one row, at most; more specialisations of one term
// (or generalisations) are wrapped into further rows below (above) it.
const std::size_t kPictureRowWidth = 10;

// The address a term's node links to, for a picture put in a page.
using TermLink = std::function<std::string(const std::string& term)>;

// A digraph from each general term down to its specific ones, terms and
// relations in natural order (wide2 before wide10) from left to right;
// with link, each term's node is a link to what link gives for it.
std::string picture_dot(const Picture& picture, std::size_t row_width = kPictureRowWidth,
                        const TermLink& link = nullptr);

}  // namespace ontologie::exchange

#endif  // ONTOLOGIE_EXCHANGE_PICTURE_H_
