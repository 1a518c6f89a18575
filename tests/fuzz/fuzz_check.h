// Shared pieces of the fuzz targets: a check that stops the run with a
// message when an invariant breaks, and the splitting of one fuzz input into
// the fields a target needs.
#ifndef ONTOLOGIE_TESTS_FUZZ_FUZZ_CHECK_H_
#define ONTOLOGIE_TESTS_FUZZ_FUZZ_CHECK_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// An invariant that fails is a finding like a crash: abort, so that libFuzzer
// keeps the input and the replay test fails on it.
#define FUZZ_CHECK(condition, what)                                                             \
  do {                                                                                          \
    if (!(condition)) {                                                                         \
      std::fprintf(stderr, "invariant broken at %s:%d: %s\n  (%s)\n", __FILE__, __LINE__, what, \
                   #condition);                                                                 \
      std::abort();                                                                             \
    }                                                                                           \
  } while (0)

namespace fuzz {

// One input read as a flags byte followed by `count` texts. The first
// count - 1 texts end at a newline (which is not part of them); the last
// text is the rest and may hold any byte. Missing texts are empty, so every
// input is valid. Seeds stay readable: "!" "a+\n" "banana".
struct Fields {
  int flags = 0;
  std::vector<std::string> texts;
};

inline Fields split_fields(const std::uint8_t* data, std::size_t size, std::size_t count) {
  Fields fields;
  fields.texts.resize(count);
  if (size == 0) return fields;
  fields.flags = data[0];
  std::size_t position = 1;
  for (std::size_t i = 0; i < count; ++i) {
    std::string& text = fields.texts[i];
    bool last = i + 1 == count;
    while (position < size && (last || data[position] != '\n')) {
      text.push_back(static_cast<char>(data[position++]));
    }
    if (position < size) ++position;  // the newline that ended this text
  }
  return fields;
}

inline bool is_ascii_alnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace fuzz

#endif  // ONTOLOGIE_TESTS_FUZZ_FUZZ_CHECK_H_
