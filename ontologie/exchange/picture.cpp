#include "ontologie/exchange/picture.h"

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include "ontologie/exchange/dot.h"
#include "ontologie/exchange/natural_order.h"

namespace ontologie::exchange {

const char kEmptyTermLabel[] = "(empty term)";

namespace {

using Relation = std::pair<std::string, std::string>;

// The DOT statements of a picture. Terms are nodes t0, t1, ... labelled
// with their texts, so that the junctions j0, j1, ... of wrapped rows can
// never share a name with a term.
class DotPicture {
 public:
  DotPicture(const Picture& picture, std::size_t row_width, const TermLink& link);
  std::string text() const { return dot_.str(); }

 private:
  void write_terms(const Picture& picture, const TermLink& link);
  void write_relations(const std::vector<Relation>& relations);
  void write_rows_below(const std::string& general, const std::vector<std::string>& specifics);
  void write_rows_above(const std::string& specific, const std::vector<std::string>& generals);
  std::string junction();

  std::size_t row_width_;
  std::map<std::string, std::string> node_;  // text -> node name
  std::size_t junctions_ = 0;
  std::ostringstream dot_;
};

DotPicture::DotPicture(const Picture& picture, std::size_t row_width, const TermLink& link)
    : row_width_(std::max<std::size_t>(row_width, 1)) {
  // ordering=out keeps each node's edges, and so the terms in a row, in
  // the order written. The size (in inches) scales down only a picture
  // taller or wider than the bitmaps that Graphviz's PNG renderer can make
  // at 96 dots an inch, which it would otherwise shrink with a warning.
  dot_ << "digraph ontologie {\n  ordering=out;\n  size=\"340,340\";\n  node [shape=box];\n";
  write_terms(picture, link);
  std::vector<Relation> relations = picture.relations;
  std::sort(relations.begin(), relations.end(), [](const Relation& a, const Relation& b) {
    return a.first != b.first ? natural_less(a.first, b.first) : natural_less(a.second, b.second);
  });
  write_relations(relations);
  dot_ << "}\n";
}

void DotPicture::write_terms(const Picture& picture, const TermLink& link) {
  std::vector<std::string> terms = picture.terms;
  std::sort(terms.begin(), terms.end(), natural_less);
  for (const std::string& term : terms) {
    std::string name = "t" + std::to_string(node_.size());
    node_.emplace(term, name);
    dot_ << "  " << name << " [label=" << dot_id(term.empty() ? kEmptyTermLabel : term);
    if (term.empty()) dot_ << ", fontname=\"Helvetica-Oblique\", fontcolor=grey30";
    if (term == picture.centre) dot_ << ", style=filled, fillcolor=lightgrey";
    if (link) dot_ << ", URL=" << dot_id(link(term));
    dot_ << "];\n";
  }
}

// Relations one by one, except where one term has more specialisations
// (or, among the rest, generalisations) than a row holds: those go
// through junctions, a row each.
void DotPicture::write_relations(const std::vector<Relation>& relations) {
  std::map<std::string, std::vector<std::string>> below;
  for (const auto& [general, specific] : relations) below[general].push_back(specific);
  std::set<Relation> wrapped;
  for (const auto& [general, specifics] : below) {
    if (specifics.size() <= row_width_) continue;
    write_rows_below(general, specifics);
    for (const std::string& specific : specifics) wrapped.emplace(general, specific);
  }
  std::map<std::string, std::vector<std::string>> above;
  for (const Relation& relation : relations) {
    if (!wrapped.count(relation)) above[relation.second].push_back(relation.first);
  }
  for (const auto& [specific, generals] : above) {
    if (generals.size() > row_width_) {
      write_rows_above(specific, generals);
      continue;
    }
    for (const std::string& general : generals) {
      dot_ << "  " << node_.at(general) << " -> " << node_.at(specific) << ";\n";
    }
  }
}

std::string DotPicture::junction() {
  std::string name = "j" + std::to_string(junctions_++);
  dot_ << "  " << name << " [shape=point, width=0.06];\n";
  return name;
}

// general -> j0 -> a row of specifics, j0 -> j1 -> the next row, and so
// on; the line down runs through the middle of each row.
void DotPicture::write_rows_below(const std::string& general,
                                  const std::vector<std::string>& specifics) {
  std::vector<std::string> joints;
  for (std::size_t start = 0; start < specifics.size(); start += row_width_) {
    joints.push_back(junction());
  }
  dot_ << "  " << node_.at(general) << " -> " << joints[0] << " [arrowhead=none];\n";
  for (std::size_t row = 0; row < joints.size(); ++row) {
    std::size_t start = row * row_width_;
    std::size_t end = std::min(specifics.size(), start + row_width_);
    for (std::size_t i = start; i < end; ++i) {
      if (i == start + (end - start) / 2 && row + 1 < joints.size()) {
        dot_ << "  " << joints[row] << " -> " << joints[row + 1]
             << " [arrowhead=none, minlen=2];\n";
      }
      dot_ << "  " << joints[row] << " -> " << node_.at(specifics[i]) << ";\n";
    }
  }
}

// The mirror image: rows of generals, the nearest first, each joined at a
// junction on the way down to specific. Graphviz keeps no order among a
// node's incoming edges, so an invisible chain through each row (with the
// next row's junction in its middle) holds the row in order.
void DotPicture::write_rows_above(const std::string& specific,
                                  const std::vector<std::string>& generals) {
  std::vector<std::string> joints;
  for (std::size_t start = 0; start < generals.size(); start += row_width_) {
    joints.push_back(junction());
  }
  dot_ << "  " << joints[0] << " -> " << node_.at(specific) << ";\n";
  for (std::size_t row = 0; row < joints.size(); ++row) {
    std::size_t start = row * row_width_;
    std::size_t end = std::min(generals.size(), start + row_width_);
    std::vector<std::string> chain;
    for (std::size_t i = start; i < end; ++i) {
      if (i == start + (end - start) / 2 && row + 1 < joints.size()) {
        dot_ << "  " << joints[row + 1] << " -> " << joints[row] << " [arrowhead=none];\n";
        chain.push_back(joints[row + 1]);
      }
      dot_ << "  " << node_.at(generals[i]) << " -> " << joints[row] << " [arrowhead=none];\n";
      chain.push_back(node_.at(generals[i]));
    }
    dot_ << "  {rank=same; ";
    for (std::size_t i = 0; i < chain.size(); ++i) dot_ << (i == 0 ? "" : " -> ") << chain[i];
    dot_ << " [style=invis];}\n";
  }
}

}  // namespace

std::string picture_dot(const Picture& picture, std::size_t row_width, const TermLink& link) {
  return DotPicture(picture, row_width, link).text();
}

}  // namespace ontologie::exchange
