// Command-line options of the load generator: "--name value" pairs, bare
// "--flag"s, and after "--" the words that belong to a program to run.
#ifndef ONTOLOGIE_BENCH_LOADGEN_OPTIONS_H_
#define ONTOLOGIE_BENCH_LOADGEN_OPTIONS_H_

#include <map>
#include <string>
#include <vector>

namespace loadgen {

class Options {
 public:
  // Parses argv[first..argc). Throws std::invalid_argument on a malformed list.
  Options(int argc, char** argv, int first);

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
