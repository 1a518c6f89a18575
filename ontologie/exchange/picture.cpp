#include "ontologie/exchange/picture.h"

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include "ontologie/exchange/dot.h"
#include "ontologie/exchange/natural_order.h"

namespace ontologie::exchange {

const char kEmptyTermLabel[] = "(empty term)";
const char kPictureFont[] = "system-ui, DejaVu Sans, sans-serif";

namespace {

using Relation = std::pair<std::string, std::string>;

// The pages' colours: ink, the links' blue, the lines' grey, and the
// dark blue and pale ground that set the centre apart.
const char kInk[] = "#0b0c0c";
const char kLinkColour[] = "#1d5ea8";
const char kLineColour[] = "#505a5f";
const char kCentreLine[] = "#13315c";
const char kCentreGround[] = "#e8edf4";

// A label that fits a node of a readable width: a text longer than this
// is broken into lines at its spaces.
const std::size_t kLabelLine = 24;

// text as a DOT string, broken into centred lines at spaces where long.
std::string label_of(const std::string& text) {
  if (text.size() <= kLabelLine) return dot_id(text);
  std::string label = "\"";
  std::size_t line = 0;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t space = text.find(' ', start);
    std::string word = text.substr(start, space == std::string::npos ? space : space - start);
    if (line > 0 && line + 1 + word.size() > kLabelLine) {
      label += "\\n";
      line = 0;
    } else if (line > 0) {
      label += ' ';
      ++line;
    }
    std::string quoted = dot_id(word);
    label += quoted.substr(1, quoted.size() - 2);
    line += word.size();
    if (space == std::string::npos) break;
    start = space + 1;
  }
  return label + "\"";
}

// 2495 as "2,495", as the pages write counts.
std::string grouped(std::size_t number) {
  std::string digits = std::to_string(number);
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

// The DOT statements of a picture. Terms are nodes t0, t1, ... labelled
// with their texts, so that the junctions j0, j1, ... of wrapped rows and
// the cuts' m0, m1, ... can never share a name with a term.
class DotPicture {
 public:
  DotPicture(const Picture& picture, const DotOptions& options);
  std::string text() const { return dot_.str(); }

 private:
  void write_terms(const Picture& picture);
  void write_relations(const std::vector<Relation>& relations);
  void write_rows_below(const std::string& general, const std::vector<std::string>& specifics);
  void write_rows_above(const std::string& specific, const std::vector<std::string>& generals);
  void write_cut(const Cut& cut);
  std::string junction();

  const DotOptions& options_;
  std::size_t row_width_;
  std::map<std::string, std::string> node_;  // text -> node name
  std::size_t junctions_ = 0;
  std::size_t cuts_ = 0;
  std::ostringstream dot_;
};

DotPicture::DotPicture(const Picture& picture, const DotOptions& options)
    : options_(options), row_width_(std::max<std::size_t>(options.row_width, 1)) {
  // ordering=out keeps each node's edges, and so the terms in a row, in
  // the order written. The size (in inches) scales down only a picture
  // taller or wider than the bitmaps that Graphviz's PNG renderer can make
  // at its resolution, which it would otherwise shrink with a warning.
  double dpi = options.dpi > 0 ? options.dpi : 96;
  long long most_inches = static_cast<long long>(32000 / dpi);
  dot_ << "digraph ontologie {\n  ordering=out;\n  size=\"" << most_inches << "," << most_inches
       << "\";\n";
  if (options.dpi > 0) dot_ << "  dpi=" << options.dpi << ";\n";
  dot_ << "  node [shape=box, style=rounded, fontname=" << dot_id(kPictureFont)
       << ", fontsize=14, color=\"" << kLineColour << "\", fontcolor=\""
       << (options.link ? kLinkColour : kInk) << "\"];\n  edge [color=\"" << kLineColour
       << "\", arrowsize=0.7];\n";
  write_terms(picture);
  std::vector<Relation> relations = picture.relations;
  std::sort(relations.begin(), relations.end(), [](const Relation& a, const Relation& b) {
    return a.first != b.first ? natural_less(a.first, b.first) : natural_less(a.second, b.second);
  });
  write_relations(relations);
  for (const Cut& cut : picture.cuts) write_cut(cut);
  dot_ << "}\n";
}

void DotPicture::write_terms(const Picture& picture) {
  std::vector<std::string> terms = picture.terms;
  std::sort(terms.begin(), terms.end(), natural_less);
  for (const std::string& term : terms) {
    std::string name = "t" + std::to_string(node_.size());
    node_.emplace(term, name);
    dot_ << "  " << name << " [label=" << (term.empty() ? dot_id(kEmptyTermLabel) : label_of(term));
    if (term.empty()) dot_ << ", fontcolor=\"" << kLineColour << "\"";
    if (term == picture.centre) {
      dot_ << ", style=\"rounded,filled\", penwidth=3, color=\"" << kCentreLine
           << "\", fillcolor=\"" << kCentreGround << "\"";
    }
    if (options_.link) dot_ << ", URL=" << dot_id(options_.link(term));
    dot_ << "];\n";
  }
}

// "+ 12 more" beside the drawn neighbours of a term that has more: text on
// a dashed line, no box, so that it cannot be taken for a term.
void DotPicture::write_cut(const Cut& cut) {
  auto found = node_.find(cut.term);
  if (found == node_.end() || cut.hidden == 0) return;
  std::string name = "m" + std::to_string(cuts_++);
  dot_ << "  " << name << " [label=" << dot_id("+ " + grouped(cut.hidden) + " more")
       << ", shape=plaintext, class=\"more\"";
  if (options_.cut_link) {
    dot_ << ", fontcolor=\"" << kLinkColour
         << "\", URL=" << dot_id(options_.cut_link(cut.term, cut.below));
  }
  dot_ << "];\n";
  if (cut.below) {
    dot_ << "  " << found->second << " -> " << name << " [style=dashed, arrowhead=none];\n";
  } else {
    dot_ << "  " << name << " -> " << found->second << " [style=dashed, arrowhead=none];\n";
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

// A point where the lines to a row meet: of no size, and not drawn, so
// that it reads as a fork in the lines rather than as a term.
std::string DotPicture::junction() {
  std::string name = "j" + std::to_string(junctions_++);
  dot_ << "  " << name << " [shape=point, width=0, height=0, style=invis];\n";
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

std::string picture_dot(const Picture& picture, const DotOptions& options) {
  return DotPicture(picture, options).text();
}

}  // namespace ontologie::exchange
