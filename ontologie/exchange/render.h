// Drawing a DOT graph into a picture file with Graphviz's libraries.
#ifndef ONTOLOGIE_EXCHANGE_RENDER_H_
#define ONTOLOGIE_EXCHANGE_RENDER_H_

#include <optional>
#include <stdexcept>
#include <string>

namespace ontologie::exchange {

// The Graphviz output format for a file name: "svg" for .svg, "png" for
// .png, nothing for another name.
std::optional<std::string> picture_format(const std::string& path);

class RenderError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Lays `dot` out (the dot layout) and returns it in `format`. Callers may
// be on several threads: Graphviz, which is not safe to share, runs for
// one of them at a time. Throws RenderError as render does.
std::string render_to_memory(const std::string& dot, const std::string& format);

// Lays `dot` out (the dot layout) and writes it to path in `format`; a
// PNG with dpi above 0 says that it has that resolution (dot's own dpi
// attribute sets the one it is drawn at). Throws RenderError with
// Graphviz's message when it cannot.
void render(const std::string& dot, const std::string& format, const std::string& path,
            double dpi = 0);

}  // namespace ontologie::exchange

#endif  // ONTOLOGIE_EXCHANGE_RENDER_H_
