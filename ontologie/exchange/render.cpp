#include "ontologie/exchange/render.h"

#include <graphviz/gvc.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

#include "ontologie/exchange/png_resolution.h"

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

// Graphviz keeps global state (the message callback among it), so one
// picture is drawn at a time.
std::mutex graphviz;

// One Graphviz context for the whole process, never freed. The text layout
// plugin caches the last font name it measured as a pointer into the
// context's font table; freeing a context and drawing again in a new one
// reads that name after it was freed.
GVC_t* shared_context() {
  static GVC_t* const context = gvContext();
  return context;
}

// A graph read from DOT text and laid out in the shared context; its layout
// and graph are freed with it. Held under the lock.
class LaidOutGraph {
 public:
  explicit LaidOutGraph(const std::string& dot)
      : gvc_(shared_context()), graph_(agmemread(dot.c_str()), agclose) {
    last_message.clear();
    agseterrf(keep_message);
    if (gvc_ == nullptr || !graph_) {
      throw RenderError("Graphviz cannot read the graph: " + last_message);
    }
    if (gvLayout(gvc_, graph_.get(), "dot") != 0)
      throw RenderError("Graphviz cannot lay the graph out: " + last_message);
  }
  ~LaidOutGraph() { gvFreeLayout(gvc_, graph_.get()); }
  LaidOutGraph(const LaidOutGraph&) = delete;
  LaidOutGraph& operator=(const LaidOutGraph&) = delete;

  GVC_t* context() const { return gvc_; }
  Agraph_t* graph() const { return graph_.get(); }

 private:
  GVC_t* gvc_;
  std::unique_ptr<Agraph_t, int (*)(Agraph_t*)> graph_;
};

}  // namespace

std::string render_to_memory(const std::string& dot, const std::string& format) {
  std::lock_guard<std::mutex> lock(graphviz);
  LaidOutGraph laid_out(dot);
  char* data = nullptr;
  unsigned int length = 0;
  int rendered = gvRenderData(laid_out.context(), laid_out.graph(), format.c_str(), &data, &length);
  std::string picture = rendered == 0 && data != nullptr ? std::string(data, length) : "";
  gvFreeRenderData(data);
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

namespace {

// Writes bytes to path, which is removed again when they cannot all be.
void write_file(const std::string& bytes, const std::string& path) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) throw RenderError(std::strerror(errno));
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  int error = errno;
  bool closed = std::fclose(out) == 0;
  if (!written || !closed) {
    std::remove(path.c_str());
    throw RenderError(std::strerror(written ? errno : error));
  }
}

}  // namespace

void render(const std::string& dot, const std::string& format, const std::string& path,
            double dpi) {
  if (format == "png" && dpi > 0) {
    write_file(with_resolution(render_to_memory(dot, format), dpi), path);
    return;
  }
  std::lock_guard<std::mutex> lock(graphviz);
  LaidOutGraph laid_out(dot);
  // Opened here, since Graphviz does not report a file it cannot create.
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) throw RenderError(std::strerror(errno));
  int rendered = gvRender(laid_out.context(), laid_out.graph(), format.c_str(), out);
  bool closed = std::fclose(out) == 0;
  if (rendered != 0 || !closed) {
    std::remove(path.c_str());
    throw RenderError(last_message.empty() ? "Graphviz cannot write the picture" : last_message);
  }
}

}  // namespace ontologie::exchange
