// Streams over strings, for the readers' and writers' FILE* interfaces.
#ifndef ONTOLOGIE_TESTS_EXCHANGE_MEMORY_FILE_H_
#define ONTOLOGIE_TESTS_EXCHANGE_MEMORY_FILE_H_

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>

#include "ontologie/exchange/formats.h"

namespace exchangetest {

// What `write` puts into a stream.
inline std::string captured(const std::function<void(std::ostream&)>& write) {
  std::ostringstream out;
  write(out);
  return out.str();
}

// Reads `text` as a file of `format`.
inline ontologie::exchange::Document read_text(ontologie::exchange::Format format,
                                               const std::string& text, bool lines = true) {
  std::FILE* in = std::tmpfile();
  std::fwrite(text.data(), 1, text.size(), in);
  std::rewind(in);
  struct Closer {
    std::FILE* f;
    ~Closer() { std::fclose(f); }
  } closer{in};
  return ontologie::exchange::read_document(format, in, lines);
}

}  // namespace exchangetest

#endif  // ONTOLOGIE_TESTS_EXCHANGE_MEMORY_FILE_H_
