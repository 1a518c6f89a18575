// One child process that draws pictures with a Graphviz of its own.
// Graphviz keeps global state, so one process draws one picture at a
// time; several of these draw in parallel (web/renderers.h), and a fault
// or a hang of Graphviz costs one child, which is ended and started anew,
// rather than the service.
#ifndef ONTOLOGIE_WEB_RENDERER_H_
#define ONTOLOGIE_WEB_RENDERER_H_

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

namespace web {

// What a child does with each text it is sent: the reply, or a
// std::exception whose message goes back as the failure.
using DrawFunction = std::function<std::string(const std::string&)>;

// DOT laid out by Graphviz's dot and drawn as SVG.
std::string draw_svg(const std::string& dot);

// The most bytes that go each way in one exchange.
const std::size_t kMostDrawnBytes = 16 * 1024 * 1024;

class Renderer {
 public:
  // Starts the child, which runs draw. Throws ontologie::exchange::
  // RenderError when it cannot be started. The child keeps none of the
  // parent's descriptors but its end of the channel, and ends when the
  // channel closes or the parent dies.
  explicit Renderer(DrawFunction draw = draw_svg);
  // Ends the child and reaps it.
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // draw(text) in the child. Throws ontologie::exchange::RenderError with
  // draw's message when it failed; when the child died, the exchange broke
  // or took longer than within, the child is ended, reaped and a new one
  // started for the next call. A child found dead before the text was
  // sent (ended from outside since its last draw) is started again at
  // once.
  std::string draw(const std::string& text, std::chrono::milliseconds within);

  pid_t pid() const { return pid_; }

 private:
  struct Reply {
    bool drawn = false;  // false: text is draw's message
    std::string text;
  };

  void start();
  void stop();
  // Sends text and reads the reply; false, with what went wrong in
  // failure, when the channel broke or the deadline passed.
  bool exchange(const std::string& text, std::chrono::steady_clock::time_point deadline,
                Reply& reply, std::string& failure);

  DrawFunction draw_;
  pid_t pid_ = -1;
  int channel_ = -1;
};

}  // namespace web

#endif  // ONTOLOGIE_WEB_RENDERER_H_
