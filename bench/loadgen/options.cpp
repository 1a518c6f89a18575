/*
 * Looks options up in the parsed map: an absent name gives the caller's fallback, while a present
 * one is returned as text or must convert whole to a number.
 */
#include "bench/loadgen/options.h"

#include <cstdlib>
#include <stdexcept>

namespace loadgen {

bool Options::has(const std::string& name) const { return values_.count(name) != 0; }

std::string Options::text(const std::string& name, const std::string& fallback) const {
  auto found = values_.find(name);
  return found == values_.end() ? fallback : found->second;
}

long Options::number(const std::string& name, long fallback) const {
  auto found = values_.find(name);
  if (found == values_.end()) return fallback;
  char* end = nullptr;
  long value = std::strtol(found->second.c_str(), &end, 10);
  // strtol stops at the first character it cannot use, so "12x" leaves end on the x and throws. A
  // flag's empty text is tested apart, because there end already stands on the terminator.
  if (found->second.empty() || *end != '\0')
    throw std::invalid_argument("--" + name + " wants a number");
  return value;
}

double Options::real(const std::string& name, double fallback) const {
  auto found = values_.find(name);
  if (found == values_.end()) return fallback;
  char* end = nullptr;
  double value = std::strtod(found->second.c_str(), &end);
  if (found->second.empty() || *end != '\0')
    throw std::invalid_argument("--" + name + " wants a number");
  return value;
}

}  // namespace loadgen
