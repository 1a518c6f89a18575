// The CSV files of a benchmark run, read back for the summary: one header
// line of column names, then rows. Fields may be double-quoted (the matcher
// benchmark's names are); a quoted field may hold commas and "" for a quote.
#ifndef ONTOLOGIE_BENCH_LOADGEN_CSV_H_
#define ONTOLOGIE_BENCH_LOADGEN_CSV_H_

#include <string>
#include <utility>
#include <vector>

namespace loadgen {

class CsvTable {
 public:
  CsvTable() = default;
  // Parses the whole text; a missing last LF and CR LF line ends are taken.
  explicit CsvTable(const std::string& text);

  bool empty() const { return rows_.empty(); }
  const std::vector<std::vector<std::string>>& rows() const { return rows_; }
  // The field of `row` in the named column, or "" when the column or the
  // field is missing.
  std::string field(const std::vector<std::string>& row, const std::string& column) const;

  // Each (column, value) that a row must hold.
  using Match = std::vector<std::pair<std::string, std::string>>;
  // The field in `column` of the first row that holds every value of
  // `match`, or "" when no row does.
  std::string find(const Match& match, const std::string& column) const;

 private:
  std::vector<std::string> header_;
  std::vector<std::vector<std::string>> rows_;
};

// The file's table, or an empty table when the file cannot be read.
CsvTable read_csv_file(const std::string& path);

// The number in `text`, or false when it is empty or not a number.
bool parse_number(const std::string& text, double* value);

}  // namespace loadgen

#endif  // ONTOLOGIE_BENCH_LOADGEN_CSV_H_
