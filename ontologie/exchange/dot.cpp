/*
 * Writes a Graphviz digraph piece by piece: the constructor opens it, concept_of adds a node with
 * its incoming edges, and finish closes the brace, without which the graph is incomplete.
 */
#include "ontologie/exchange/dot.h"

namespace ontologie::exchange {

std::string dot_id(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    // A backslash would otherwise escape the closing quote of a text that ends in one.
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

DotWriter::DotWriter(std::ostream& out) : out_(out) {
  out_ << "digraph ontologie {\n  node [shape=box];\n";
}

void DotWriter::concept_of(const std::string& term, const std::vector<std::string>& broader) {
  const std::string id = dot_id(term);
  out_ << "  " << id << ";\n";
  for (const std::string& general : broader)
    out_ << "  " << dot_id(general) << " -> " << id << ";\n";
}

void DotWriter::finish() { out_ << "}\n"; }

}  // namespace ontologie::exchange
