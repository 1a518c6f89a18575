// The pictures drawn last, by the text they were drawn from. A picture is
// a function of its DOT text alone, and the text is made afresh from the
// database for every page, so a picture found here is the one that
// Graphviz would draw now: no change to the ontology can leave it stale.
// What it holds is bounded in bytes; the least recently used go first.
#ifndef ONTOLOGIE_WEB_DRAWN_CACHE_H_
#define ONTOLOGIE_WEB_DRAWN_CACHE_H_

#include <cstddef>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace web {

class DrawnCache {
 public:
  // Holds texts and pictures of at most most_bytes together; 0 holds none.
  explicit DrawnCache(std::size_t most_bytes) : most_bytes_(most_bytes) {}

  // The picture drawn from text, if it is held.
  std::optional<std::string> find(const std::string& text);
  // Holds picture as drawn from text, unless the two alone are over the
  // bound.
  void keep(const std::string& text, const std::string& picture);

 private:
  using Entry = std::pair<std::string, std::string>;  // text, picture

  std::size_t most_bytes_;
  std::size_t bytes_ = 0;
  std::mutex mutex_;
  std::list<Entry> entries_;  // the most recently used first
  std::unordered_map<std::string_view, std::list<Entry>::iterator> by_text_;
};

}  // namespace web

#endif  // ONTOLOGIE_WEB_DRAWN_CACHE_H_
