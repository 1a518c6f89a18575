/*
 * Parses CSV text into a header and rows, and looks up fields by column name. The constructor
 * splits the lines, find picks the first row that matches, and field does the access for both the
 * match and the result. What is absent reads as an empty string, and parse_number refuses that.
 */
#include "bench/loadgen/csv.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace loadgen {

namespace {

// Within quotes a comma is text and a doubled quote is one quote: a,"b,""c""" gives the two fields
// a and b,"c". The vector starts with one field, so a line without commas yields one.
std::vector<std::string> split_line(const std::string& line) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
      fields.back() += '"';
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

}  // namespace

CsvTable::CsvTable(const std::string& text) {
  std::istringstream lines(text);
  std::string line;
  bool first = true;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Blank lines are skipped, even before the header.
    if (line.empty()) continue;
    if (first) {
      header_ = split_line(line);
      first = false;
    } else {
      rows_.push_back(split_line(line));
    }
  }
}

std::string CsvTable::field(const std::vector<std::string>& row, const std::string& column) const {
  // A row shorter than the header reads as empty in its missing columns.
  for (std::size_t i = 0; i < header_.size(); ++i)
    if (header_[i] == column) return i < row.size() ? row[i] : "";
  return "";
}

std::string CsvTable::find(const Match& match, const std::string& column) const {
  for (const auto& row : rows_) {
    bool holds = true;
    // An empty match holds for any row, so the first one is used.
    for (const auto& [name, value] : match) holds = holds && field(row, name) == value;
    if (holds) return field(row, column);
  }
  return "";
}

CsvTable read_csv_file(const std::string& path) {
  std::ifstream file(path);
  // An unreadable file gives an empty table, not an exception.
  if (!file) return CsvTable();
  std::ostringstream text;
  text << file.rdbuf();
  return CsvTable(text.str());
}

bool parse_number(const std::string& text, double* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  *value = std::strtod(text.c_str(), &end);
  // The whole text must be a number: "12ms" returns false, though 12 has already been stored in
  // value.
  return *end == '\0';
}

}  // namespace loadgen
