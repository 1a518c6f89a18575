// Open-addressing hash tables for the readers, which look up a million
// texts and pairs: one probe into a flat array rarely misses the cache,
// where the standard containers chase a pointer or two per lookup.
#ifndef ONTOLOGIE_EXCHANGE_FLAT_INDEX_H_
#define ONTOLOGIE_EXCHANGE_FLAT_INDEX_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace ontologie::exchange {

// Positions of texts that the caller keeps: text_of(position) gives the
// text at a position. Each slot holds the position and 32 bits of the
// text's hash, so that most mismatches need no text comparison.
template <typename TextOf>
class FlatTextIndex {
 public:
  explicit FlatTextIndex(TextOf text_of) : text_of_(text_of), slots_(1024, 0) {}

  // Room for `count` texts without growing.
  void reserve(std::size_t count) {
    hashes_.reserve(count);
    std::size_t size = slots_.size();
    while (size < 2 * count + 2) size *= 2;
    if (size == slots_.size()) return;
    std::vector<std::uint64_t> old(size, 0);
    old.swap(slots_);
    for (std::uint64_t slot : old)
      if (slot != 0) insert(hashes_[std::size_t(slot & 0xFFFFFFFF) - 1], (slot & 0xFFFFFFFF) - 1);
  }

  // The position of `text`, or `position` after adding it there when new.
  std::size_t find_or_add(std::string_view text, std::size_t position) {
    std::uint64_t hash = std::hash<std::string_view>()(text);
    std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
      std::uint64_t slot = slots_[i];
      if (slot == 0) break;
      if ((slot >> 32) == (hash >> 32) && text_of_(std::size_t(slot & 0xFFFFFFFF) - 1) == text)
        return std::size_t(slot & 0xFFFFFFFF) - 1;
    }
    hashes_.resize(position + 1);
    hashes_[position] = hash;
    insert(hash, position);
    if (++count_ * 2 > slots_.size()) grow();
    return position;
  }

 private:
  void insert(std::uint64_t hash, std::size_t position) {
    std::size_t mask = slots_.size() - 1;
    std::size_t i = hash & mask;
    while (slots_[i] != 0) i = (i + 1) & mask;
    slots_[i] = (hash >> 32 << 32) | std::uint64_t(position + 1);
  }
  void grow() {
    std::vector<std::uint64_t> old(slots_.size() * 2, 0);
    old.swap(slots_);
    for (std::uint64_t slot : old)
      if (slot != 0) insert(hashes_[std::size_t(slot & 0xFFFFFFFF) - 1], (slot & 0xFFFFFFFF) - 1);
  }

  TextOf text_of_;
  std::vector<std::uint64_t> slots_;
  std::vector<std::uint64_t> hashes_;  // by position
  std::size_t count_ = 0;
};

// A set of 64-bit keys other than all ones.
class FlatKeySet {
 public:
  FlatKeySet() : slots_(1024, kEmpty) {}

  // Room for `count` keys without growing.
  void reserve(std::size_t count) {
    std::size_t size = slots_.size();
    while (size < 2 * count + 2) size *= 2;
    if (size == slots_.size()) return;
    std::vector<std::uint64_t> old(size, kEmpty);
    old.swap(slots_);
    for (std::uint64_t k : old)
      if (k != kEmpty) place(k);
  }

  // Whether `key` was new.
  bool insert(std::uint64_t key) {
    if (!place(key)) return false;
    if (++count_ * 2 > slots_.size()) {
      std::vector<std::uint64_t> old(slots_.size() * 2, kEmpty);
      old.swap(slots_);
      for (std::uint64_t k : old)
        if (k != kEmpty) place(k);
    }
    return true;
  }

 private:
  static constexpr std::uint64_t kEmpty = ~std::uint64_t(0);

  bool place(std::uint64_t key) {
    std::size_t mask = slots_.size() - 1;
    for (std::size_t i = (key * 0x9E3779B97F4A7C15ull) >> 20 & mask;; i = (i + 1) & mask) {
      if (slots_[i] == key) return false;
      if (slots_[i] == kEmpty) {
        slots_[i] = key;
        return true;
      }
    }
  }

  std::vector<std::uint64_t> slots_;
  std::size_t count_ = 0;
};

}  // namespace ontologie::exchange

#endif  // ONTOLOGIE_EXCHANGE_FLAT_INDEX_H_
