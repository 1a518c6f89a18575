// Streams over strings, for the readers' and writers' FILE* interfaces.
#ifndef ONTOLOGIE_TESTS_EXCHANGE_MEMORY_FILE_H_
#define ONTOLOGIE_TESTS_EXCHANGE_MEMORY_FILE_H_

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "ontologie/exchange/formats.h"

namespace exchangetest {

// What `write` puts into a stream.
inline std::string captured(const std::function<void(std::FILE*)>& write) {
  char* data = nullptr;
  size_t size = 0;
  std::FILE* out = open_memstream(&data, &size);
  write(out);
  std::fclose(out);
  std::string text(data, size);
  std::free(data);
  return text;
}

// Reads `text` as a file of `format`.
inline ontologie::exchange::Document read_text(ontologie::exchange::Format format,
                                               const std::string& text) {
  std::FILE* in = std::tmpfile();
  std::fwrite(text.data(), 1, text.size(), in);
  std::rewind(in);
  struct Closer {
    std::FILE* f;
    ~Closer() { std::fclose(f); }
  } closer{in};
  return ontologie::exchange::read_document(format, in);
}

}  // namespace exchangetest

#endif  // ONTOLOGIE_TESTS_EXCHANGE_MEMORY_FILE_H_
