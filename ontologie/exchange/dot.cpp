#include "ontologie/exchange/dot.h"

namespace ontologie::exchange {

std::string dot_id(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

DotWriter::DotWriter(std::FILE* out) : out_(out) {
  std::fputs("digraph ontologie {\n  node [shape=box];\n", out_);
}

void DotWriter::concept_of(const std::string& term, const std::vector<std::string>& broader) {
  const std::string id = dot_id(term);
  std::fprintf(out_, "  %s;\n", id.c_str());
  for (const std::string& general : broader)
    std::fprintf(out_, "  %s -> %s;\n", dot_id(general).c_str(), id.c_str());
}

void DotWriter::finish() { std::fputs("}\n", out_); }

}  // namespace ontologie::exchange
