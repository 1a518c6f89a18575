/*
 * Reads files for tests through streams: one function copies the raw bytes, the other scans for
 * the first matching export line and takes the rest of it as the value.
 */
#include "tests/support/files.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace testsupport {

std::string read_file(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

std::string env_file_value(const std::string& path, const std::string& name) {
  std::ifstream file(path);
  const std::string prefix = "export " + name + "=";
  for (std::string line; std::getline(file, line);) {
    if (line.compare(0, prefix.size(), prefix) != 0) continue;
    std::string value = line.substr(prefix.size());
    // Only a surrounding pair comes off: 'a b' gives a b, while a single quote alone stays.
    if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'')
      value = value.substr(1, value.size() - 2);
    return value;
  }
  throw std::runtime_error("no " + name + " in " + path);
}

}  // namespace testsupport
