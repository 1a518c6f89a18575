/*
 * A list that owns the strings, ordered by last use, works with an index whose keys are views into
 * them, under one mutex.
 */
#include "web/drawn_cache.h"

namespace web {

std::optional<std::string> DrawnCache::find(const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto found = by_text_.find(text);
  if (found == by_text_.end()) return std::nullopt;
  entries_.splice(entries_.begin(), entries_, found->second);
  return found->second->second;
}

void DrawnCache::keep(const std::string& text, const std::string& picture) {
  std::size_t size = text.size() + picture.size();
  if (size > most_bytes_) return;
  std::lock_guard<std::mutex> lock(mutex_);
  if (by_text_.count(text) != 0) return;
  // As size is within the bound, this ends before the list is empty.
  while (bytes_ + size > most_bytes_) {
    const Entry& last = entries_.back();
    bytes_ -= last.first.size() + last.second.size();
    // Its key views last.first, so it goes before the node.
    by_text_.erase(last.first);
    entries_.pop_back();
  }
  entries_.emplace_front(text, picture);
  by_text_.emplace(entries_.front().first, entries_.begin());
  bytes_ += size;
}

}  // namespace web
