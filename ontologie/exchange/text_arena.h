// Texts kept in large blocks: a million short texts cost their bytes
// instead of a heap allocation (and its header) each.
#ifndef ONTOLOGIE_EXCHANGE_TEXT_ARENA_H_
#define ONTOLOGIE_EXCHANGE_TEXT_ARENA_H_

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace ontologie::exchange {

class TextArena {
 public:
  TextArena() = default;
  TextArena(TextArena&&) = default;
  TextArena& operator=(TextArena&&) = default;

  // A copy of text that stays where it is until the arena is cleared or
  // destroyed, whatever is kept after it.
  std::string_view keep(std::string_view text) {
    if (text.empty()) return std::string_view();
    if (free_ < text.size()) {
      const std::size_t size = std::max(kBlockBytes, text.size());
      blocks_.push_back(std::unique_ptr<char[]>(new char[size]));
      at_ = blocks_.back().get();
      free_ = size;
    }
    char* copy = at_;
    std::memcpy(copy, text.data(), text.size());
    at_ += text.size();
    free_ -= text.size();
    return std::string_view(copy, text.size());
  }

  void clear() {
    blocks_.clear();
    at_ = nullptr;
    free_ = 0;
  }

 private:
  static constexpr std::size_t kBlockBytes = 1 << 20;
  std::vector<std::unique_ptr<char[]>> blocks_;
  char* at_ = nullptr;
  std::size_t free_ = 0;
};

}  // namespace ontologie::exchange

#endif  // ONTOLOGIE_EXCHANGE_TEXT_ARENA_H_
