/*
 * Supplies the blocks that the inline readers in the header consume, and records why the input was
 * cut short. After a fault, refill yields nothing more.
 */
#include "ontologie/exchange/block_input.h"

namespace ontologie::exchange {
namespace {

constexpr std::size_t kBlockBytes = 64 << 10;

}  // namespace

BlockInput::BlockInput(std::FILE* in, std::size_t max_line)
    : in_(in), max_line_(max_line), block_(new unsigned char[kBlockBytes]) {}

bool BlockInput::refill() {
  if (fault_) return false;
  const std::size_t n = std::fread(block_.get(), 1, kBlockBytes, in_);
  at_ = block_.get();
  end_ = at_ + n;
  return n > 0;
}

void BlockInput::refuse(const std::string& reason) {
  // The first fault is kept. Emptying the block sends the next read to refill, which then reports
  // the end.
  if (!fault_) fault_.emplace(line_, reason);
  at_ = end_;
}

bool BlockInput::refuse_nul() {
  refuse("a NUL byte, which no text of this format holds");
  return false;
}

bool BlockInput::refuse_long_line() {
  refuse("a line longer than " + std::to_string(max_line_) + " bytes");
  return false;
}

}  // namespace ontologie::exchange
