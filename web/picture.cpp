#include "web/picture.h"

#include "ontologie/exchange/render.h"
#include "ontologie/queries.h"
#include "web/page_values.h"
#include "web/replies.h"

namespace web {

namespace {

// The text that Graphviz's XML escaping of a title stands for.
std::string unescaped(const std::string& text) {
  static const std::pair<const char*, char> entities[] = {{"&amp;", '&'},  {"&lt;", '<'},
                                                          {"&gt;", '>'},   {"&quot;", '"'},
                                                          {"&#39;", '\''}, {"&#45;", '-'}};
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    bool replaced = false;
    for (const auto& [entity, c] : entities) {
      std::size_t length = std::char_traits<char>::length(entity);
      if (text.compare(i, length, entity) == 0) {
        out += c;
        i += length;
        replaced = true;
        break;
      }
    }
    if (!replaced) out += text[i++];
  }
  return out;
}

}  // namespace

std::string linked_svg(const std::string& svg) {
  std::size_t start = svg.find("<svg");
  if (start == std::string::npos) return "";
  std::string out;
  const std::string group = "class=\"node\">";
  std::size_t at = start;
  while (true) {
    std::size_t node = svg.find(group, at);
    if (node == std::string::npos) break;
    std::size_t title = svg.find("<title>", node);
    std::size_t title_end = svg.find("</title>", title);
    std::size_t close = svg.find("</g>", title_end);
    if (title == std::string::npos || title_end == std::string::npos ||
        close == std::string::npos) {
      break;
    }
    title_end += std::string("</title>").size();
    std::string name = unescaped(svg.substr(title + 7, title_end - title - 15));
    out += svg.substr(at, title_end - at);
    out += "\n<a href=\"" + term_href(name) + "\">";
    out += svg.substr(title_end, close - title_end);
    out += "</a>";
    at = close;
  }
  out += svg.substr(at);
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

std::string neighbourhood_svg(ontologie::Database& db, const ontologie::Layout& layout,
                              const std::string& term, unsigned up, unsigned down) {
  std::string dot = ontologie::neighbourhood_dot(db, layout, term, up, down);
  try {
    return linked_svg(ontologie::exchange::render_to_memory(dot, "svg"));
  } catch (const ontologie::exchange::RenderError& e) {
    log_line(std::string("ontologie serve: picture: ") + e.what());
    return "";
  }
}

}  // namespace web
