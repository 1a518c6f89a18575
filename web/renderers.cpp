#include "web/renderers.h"

#include <algorithm>
#include <thread>

#include "ontologie/exchange/render.h"

namespace web {

namespace {

using Clock = std::chrono::steady_clock;
using ontologie::exchange::RenderError;

// A picture of a term page takes about a third of a millisecond to draw:
// two renderers keep up with some five thousand pages a second, and each
// costs a process of some 3 MiB of its own.
const std::size_t kMostRenderers = 2;

}  // namespace

std::size_t default_renderers() {
  std::size_t cores = std::thread::hardware_concurrency();
  return std::clamp<std::size_t>(cores / 4, 1, kMostRenderers);
}

Renderers::Renderers(const RendererLimits& limits, const DrawFunction& draw)
    : limits_(limits), drawn_(limits.cached_bytes) {
  for (std::size_t i = 0; i < std::max<std::size_t>(limits_.processes, 1); ++i) {
    free_.push_back(std::make_unique<Renderer>(draw));
  }
}

Renderers::~Renderers() = default;

std::string Renderers::draw(const std::string& text) {
  if (std::optional<std::string> drawn = drawn_.find(text)) return std::move(*drawn);
  Clock::time_point deadline = Clock::now() + limits_.within;
  std::unique_ptr<Renderer> renderer;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    if (free_.empty()) {
      if (waiting_ >= limits_.most_waiting) {
        throw RenderError("every renderer is busy and too many pictures wait");
      }
      ++waiting_;
      bool freed = freed_.wait_until(lock, deadline, [this] { return !free_.empty(); });
      --waiting_;
      if (!freed) throw RenderError("no renderer was free in time");
    }
    renderer = std::move(free_.back());
    free_.pop_back();
  }
  // Back in the pool however the draw ends; a renderer that failed has
  // ended its child and starts a new one on its next draw.
  struct GiveBack {
    Renderers& pool;
    std::unique_ptr<Renderer>& renderer;
    ~GiveBack() {
      {
        std::lock_guard<std::mutex> lock(pool.mutex_);
        pool.free_.push_back(std::move(renderer));
      }
      pool.freed_.notify_one();
    }
  } give_back{*this, renderer};
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  std::string drawn = renderer->draw(text, std::max(left, std::chrono::milliseconds(1)));
  drawn_.keep(text, drawn);
  return drawn;
}

}  // namespace web
