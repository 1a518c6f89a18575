// The service's renderers: a few child processes, each with a Graphviz
// of its own (web/renderer.h), so that the term pages' pictures are drawn
// side by side instead of one at a time under the process-wide lock that
// Graphviz needs inside one process. A picture waits for a free renderer
// in a queue of bounded length, and waiting and drawing together are
// bounded in time, so that a burst of pictures or one that Graphviz
// cannot finish holds a worker for a bounded time only.
#ifndef ONTOLOGIE_WEB_RENDERERS_H_
#define ONTOLOGIE_WEB_RENDERERS_H_

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "web/drawn_cache.h"
#include "web/renderer.h"

namespace web {

struct RendererLimits {
  std::size_t processes = 2;
  // Callers waiting for a free renderer; one more is refused at once.
  std::size_t most_waiting = 64;
  // For waiting and drawing together.
  std::chrono::milliseconds within{5000};
  // The pictures drawn last, kept by their text (web/drawn_cache.h), for
  // the pages asked for most and for the conditional requests of a page
  // already seen, which draw its picture again.
  std::size_t cached_bytes = 1024 * 1024;
};

// The renderers a service on this machine starts: enough to keep pace
// with the workers without taking the cores the database needs.
std::size_t default_renderers();

class Renderers {
 public:
  // Starts every renderer now, so that in a service they are forked
  // before its threads exist. Throws ontologie::exchange::RenderError when
  // one cannot be started.
  explicit Renderers(const RendererLimits& limits, const DrawFunction& draw = draw_svg);
  ~Renderers();
  Renderers(const Renderers&) = delete;
  Renderers& operator=(const Renderers&) = delete;

  // draw(text) on the first renderer free, as Renderer::draw, or from the
  // cache when the same text was drawn lately. Throws
  // ontologie::exchange::RenderError when most_waiting callers are waiting
  // already, or none was free before the time bound.
  std::string draw(const std::string& text);

 private:
  RendererLimits limits_;
  DrawnCache drawn_;
  std::mutex mutex_;
  std::condition_variable freed_;
  std::vector<std::unique_ptr<Renderer>> free_;
  std::size_t waiting_ = 0;
};

}  // namespace web

#endif  // ONTOLOGIE_WEB_RENDERERS_H_
