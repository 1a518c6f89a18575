// A term's neighbourhood drawn for its page: Graphviz's SVG, to be put in
// the page as it stands, with each term a link to its own page.
#ifndef ONTOLOGIE_WEB_PICTURE_H_
#define ONTOLOGIE_WEB_PICTURE_H_

#include <string>

#include "ontologie/database.h"
#include "ontologie/layout.h"

namespace web {

// The most terms one step away for which a picture is drawn: beyond, a
// picture is no longer readable, and Graphviz would hold a worker long.
const long long kMostNeighboursDrawn = 60;

// The SVG element of term's neighbourhood, up and down steps each way,
// every node wrapped in a link to its term's page; empty when Graphviz
// cannot draw it.
std::string neighbourhood_svg(ontologie::Database& db, const ontologie::Layout& layout,
                              const std::string& term, unsigned up, unsigned down);

// svg (Graphviz's output) with each node's group in a link to the page of
// the term its title names, without the XML prologue and comments, and
// every byte of a term shown as visible() shows it.
std::string linked_svg(const std::string& svg);

}  // namespace web

#endif  // ONTOLOGIE_WEB_PICTURE_H_
