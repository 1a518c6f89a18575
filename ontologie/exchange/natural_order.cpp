#include "ontologie/exchange/natural_order.h"

namespace ontologie::exchange {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The run of digits of text from at, without its leading zeros; at moves
// past the run.
std::string_view digit_run(std::string_view text, std::size_t& at) {
  while (at < text.size() && text[at] == '0') ++at;
  std::size_t start = at;
  while (at < text.size() && is_digit(text[at])) ++at;
  return text.substr(start, at - start);
}

// -1, 0 or 1 as the values of two runs without leading zeros compare: the
// longer run is the larger number.
int compare_values(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  int order = a.compare(b);
  return order < 0 ? -1 : order > 0 ? 1 : 0;
}

}  // namespace

bool natural_less(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (is_digit(a[i]) && is_digit(b[j])) {
      int order = compare_values(digit_run(a, i), digit_run(b, j));
      if (order != 0) return order < 0;
      continue;
    }
    if (a[i] != b[j]) {
      return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
    }
    ++i;
    ++j;
  }
  if (i < a.size() || j < b.size()) return j < b.size();
  return a < b;
}

}  // namespace ontologie::exchange
