#include "ontologie/exchange/render.h"

#include <graphviz/gvc.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

namespace ontologie::exchange {
namespace {

// Graphviz reports through a callback; the last message names the fault.
std::string last_message;

int keep_message(char* message) {
  last_message = message;
  while (!last_message.empty() && last_message.back() == '\n') last_message.pop_back();
  return 0;
}

bool ends_with(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::mutex graphviz;

}  // namespace

std::string render_to_memory(const std::string& dot, const std::string& format) {
  std::lock_guard<std::mutex> lock(graphviz);
  last_message.clear();
  agseterrf(keep_message);
  std::unique_ptr<GVC_t, int (*)(GVC_t*)> gvc(gvContext(), gvFreeContext);
  std::unique_ptr<Agraph_t, int (*)(Agraph_t*)> graph(agmemread(dot.c_str()), agclose);
  if (!gvc || !graph) throw RenderError("Graphviz cannot read the graph: " + last_message);
  if (gvLayout(gvc.get(), graph.get(), "dot") != 0)
    throw RenderError("Graphviz cannot lay the graph out: " + last_message);
  char* data = nullptr;
  unsigned int length = 0;
  int rendered = gvRenderData(gvc.get(), graph.get(), format.c_str(), &data, &length);
  std::string picture = rendered == 0 && data != nullptr ? std::string(data, length) : "";
  gvFreeRenderData(data);
  gvFreeLayout(gvc.get(), graph.get());
  if (rendered != 0) {
    throw RenderError(last_message.empty() ? "Graphviz cannot draw the picture" : last_message);
  }
  return picture;
}

std::optional<std::string> picture_format(const std::string& path) {
  if (ends_with(path, ".svg")) return "svg";
  if (ends_with(path, ".png")) return "png";
  return std::nullopt;
}

void render(const std::string& dot, const std::string& format, const std::string& path) {
  std::lock_guard<std::mutex> lock(graphviz);
  last_message.clear();
  agseterrf(keep_message);
  std::unique_ptr<GVC_t, int (*)(GVC_t*)> gvc(gvContext(), gvFreeContext);
  std::unique_ptr<Agraph_t, int (*)(Agraph_t*)> graph(agmemread(dot.c_str()), agclose);
  if (!gvc || !graph) throw RenderError("Graphviz cannot read the graph: " + last_message);
  if (gvLayout(gvc.get(), graph.get(), "dot") != 0)
    throw RenderError("Graphviz cannot lay the graph out: " + last_message);
  // Opened here, since Graphviz does not report a file it cannot create.
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) {
    gvFreeLayout(gvc.get(), graph.get());
    throw RenderError(std::strerror(errno));
  }
  int rendered = gvRender(gvc.get(), graph.get(), format.c_str(), out);
  gvFreeLayout(gvc.get(), graph.get());
  bool closed = std::fclose(out) == 0;
  if (rendered != 0 || !closed) {
    std::remove(path.c_str());
    throw RenderError(last_message.empty() ? "Graphviz cannot write the picture" : last_message);
  }
}

}  // namespace ontologie::exchange
