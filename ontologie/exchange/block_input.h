// A file read a block at a time and handed out a byte at a time, every byte
// checked on its way: a NUL byte (no format holds one) or a line longer
// than the limit is refused where it is met, with its line, before the
// reader behind holds any more of it.
#ifndef ONTOLOGIE_EXCHANGE_BLOCK_INPUT_H_
#define ONTOLOGIE_EXCHANGE_BLOCK_INPUT_H_

#include <cstddef>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "ontologie/exchange/model.h"

namespace ontologie::exchange {

class BlockInput {
 public:
  // max_line 0: lines of any length.
  BlockInput(std::FILE* in, std::size_t max_line);

  // The next byte, or EOF at the end. Throws InputError at a refused byte.
  int get() {
    if (at_ == end_ && !refill()) return EOF;
    const unsigned char c = *at_++;
    if (!accept(c)) throw *fault_;
    return c;
  }
  // The next byte without taking it, or EOF.
  int peek() {
    if (at_ == end_ && !refill()) return EOF;
    return *at_;
  }

  // Copies up to `count` bytes into `buf` and returns how many. `check`,
  // called with each byte, returns a reason to refuse it, or nullptr. A
  // refused byte is not copied, and the input ends there: fault() says why.
  template <class Check>
  std::size_t read(char* buf, std::size_t count, Check&& check) {
    std::size_t n = 0;
    while (n < count && (at_ != end_ || refill())) {
      const unsigned char c = *at_;
      if (!accept(c)) break;
      if (const char* reason = check(c)) {
        refuse(reason);
        break;
      }
      ++at_;
      buf[n++] = static_cast<char>(c);
    }
    return n;
  }

  // Ends the input at the byte read last, for `reason`.
  void refuse(const std::string& reason);

  // The line of the next byte.
  unsigned line() const { return line_; }
  // The line of the byte read last (1 before any).
  unsigned last_line() const { return last_line_; }
  // The line of the last byte read other than white space (1 before any).
  unsigned content_line() const { return content_line_; }
  // Why the input ended early, if it did.
  const std::optional<InputError>& fault() const { return fault_; }
  // Whether reading the file failed.
  bool failed() const { return std::ferror(in_) != 0; }

 private:
  bool refill();
  bool accept(unsigned char c) {
    if (c == '\0') return refuse_nul();
    last_line_ = line_;
    if (c > ' ') content_line_ = line_;
    if (c == '\n') {
      ++line_;
      line_bytes_ = 0;
    } else if (max_line_ != 0 && ++line_bytes_ > max_line_) {
      return refuse_long_line();
    }
    return true;
  }
  bool refuse_nul();
  bool refuse_long_line();

  std::FILE* in_;
  std::size_t max_line_;
  std::unique_ptr<unsigned char[]> block_;
  const unsigned char* at_ = nullptr;
  const unsigned char* end_ = nullptr;
  unsigned line_ = 1, last_line_ = 1, content_line_ = 1;
  std::size_t line_bytes_ = 0;
  std::optional<InputError> fault_;
};

}  // namespace ontologie::exchange

#endif  // ONTOLOGIE_EXCHANGE_BLOCK_INPUT_H_
