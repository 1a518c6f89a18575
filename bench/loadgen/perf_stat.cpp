/*
 * Turns perf's comma-separated text into a map, line by line; the file reader only gathers the
 * text and hands it to the same parser.
 */
#include "bench/loadgen/perf_stat.h"

#include <fstream>
#include <sstream>

#include "bench/loadgen/csv.h"

namespace loadgen {

std::map<std::string, double> parse_perf_stat(const std::string& text) {
  std::map<std::string, double> counts;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string value, unit, event;
    std::getline(fields, value, ',');
    std::getline(fields, unit, ',');
    std::getline(fields, event, ',');
    double number = 0;
    // A line without a third field leaves event empty and is dropped, as is one whose value does
    // not parse. An event listed twice keeps its later value.
    if (!event.empty() && parse_number(value, &number)) counts[event] = number;
  }
  return counts;
}

std::map<std::string, double> read_perf_stat(const std::string& path) {
  std::ifstream file(path);
  if (!file) return {};
  std::ostringstream text;
  text << file.rdbuf();
  return parse_perf_stat(text.str());
}

}  // namespace loadgen
