// Helpers of the summary: picking fields out of the run's tables and
// writing table rows.
#ifndef ONTOLOGIE_BENCH_LOADGEN_SUMMARY_FORMAT_H_
#define ONTOLOGIE_BENCH_LOADGEN_SUMMARY_FORMAT_H_

#include <string>
#include <vector>

#include "bench/loadgen/csv.h"

namespace loadgen {

// The distinct values of `column` in the order they first appear, over the
// rows whose `filter_column` equals `filter_value` (all rows when the
// filter column is "").
std::vector<std::string> distinct(const CsvTable& table, const std::string& column,
                                  const std::string& filter_column,
                                  const std::string& filter_value);

// `value` with `digits` decimals, or "–" when `text` is no number; the
// value is divided by `scale` first.
std::string number_text(const std::string& text, int digits, double scale = 1);
std::string number_text(double value, int digits);

struct Target {
  const char* text;  // as the table shows it, e.g. "≥ 0.95"
  double limit;
  bool at_least;  // met when the figure is >= limit, else when <= limit
};

// "| what | measured | compared | ratio | target | verdict |"
std::string table_row(const std::string& what, const std::string& measured,
                      const std::string& compared, const std::string& ratio, const char* target,
                      const std::string& verdict);
// "met", "**missed**", or "not measured" when `measured` is false.
std::string verdict(bool measured, double figure, const Target& target);

}  // namespace loadgen

#endif  // ONTOLOGIE_BENCH_LOADGEN_SUMMARY_FORMAT_H_
