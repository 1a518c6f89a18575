#include "bench/loadgen/options.h"

#include <cstdlib>
#include <stdexcept>

namespace loadgen {

namespace {

bool is_option(const std::string& word) { return word.size() > 2 && word.compare(0, 2, "--") == 0; }

}  // namespace

Options::Options(int argc, char** argv, int first) {
  for (int i = first; i < argc; ++i) {
    std::string word = argv[i];
    if (word == "--") {
      rest_.assign(argv + i + 1, argv + argc);
      return;
    }
    if (!is_option(word)) throw std::invalid_argument("unexpected argument: " + word);
    std::string name = word.substr(2);
    if (i + 1 < argc && !is_option(argv[i + 1]) && std::string(argv[i + 1]) != "--") {
      values_[name] = argv[++i];
    } else {
      values_[name] = "";
    }
  }
}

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
