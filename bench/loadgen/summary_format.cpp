/*
 * Turns figures into the text of Markdown table rows and collects the distinct column values that
 * the summary's sections loop over. Text from a table goes through the parsing number_text, which
 * scales it and hands it to the numeric one. The resulting cells and the word from verdict are
 * then joined by table_row.
 */
#include "bench/loadgen/summary_format.h"

#include <algorithm>
#include <cstdio>

namespace loadgen {

std::vector<std::string> distinct(const CsvTable& table, const std::string& column,
                                  const std::string& filter_column,
                                  const std::string& filter_value) {
  std::vector<std::string> values;
  for (const auto& row : table.rows()) {
    if (!filter_column.empty() && table.field(row, filter_column) != filter_value) continue;
    std::string value = table.field(row, column);
    // The linear search keeps the order of first appearance, which callers rely on when they take
    // front() as the smallest size and back() as the largest.
    if (std::find(values.begin(), values.end(), value) == values.end()) values.push_back(value);
  }
  return values;
}

std::string number_text(double value, int digits) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", digits, value);
  return text;
}

std::string number_text(const std::string& text, int digits, double scale) {
  double value = 0;
  // Text that does not parse becomes a dash, so an absent figure cannot be mistaken for a measured
  // 0.
  if (!parse_number(text, &value)) return "–";
  return number_text(value / scale, digits);
}

std::string table_row(const std::string& what, const std::string& measured,
                      const std::string& compared, const std::string& ratio, const char* target,
                      const std::string& verdict) {
  return "| " + what + " | " + measured + " | " + compared + " | " + ratio + " | " + target +
         " | " + verdict + " |\n";
}

std::string verdict(bool measured, double figure, const Target& target) {
  if (!measured) return "not measured";
  // The limit itself counts as met in both directions.
  bool met = target.at_least ? figure >= target.limit : figure <= target.limit;
  return met ? "met" : "**missed**";
}

}  // namespace loadgen
