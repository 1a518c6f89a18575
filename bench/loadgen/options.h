// The options one command of the load generator was given, as its command
// line parser (command_line.h) found them.
#ifndef ONTOLOGIE_BENCH_LOADGEN_OPTIONS_H_
#define ONTOLOGIE_BENCH_LOADGEN_OPTIONS_H_

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace loadgen {

class Options {
 public:
  Options() = default;
  // values: each option given, by name without "--" ("" for a flag); rest:
  // the words after "--", which belong to a program to run.
  Options(std::map<std::string, std::string> values, std::vector<std::string> rest)
      : values_(std::move(values)), rest_(std::move(rest)) {}

  bool has(const std::string& name) const;
  std::string text(const std::string& name, const std::string& fallback) const;
  // Numbers are checked: a value that is not a number throws std::invalid_argument.
  long number(const std::string& name, long fallback) const;
  double real(const std::string& name, double fallback) const;
  const std::vector<std::string>& rest() const { return rest_; }

 private:
  std::map<std::string, std::string> values_;
  std::vector<std::string> rest_;
};

}  // namespace loadgen

#endif  // ONTOLOGIE_BENCH_LOADGEN_OPTIONS_H_
