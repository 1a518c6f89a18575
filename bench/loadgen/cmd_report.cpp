// The commands that turn a results folder into the summary, the plots'
// data and the README's generated part.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "bench/loadgen/readme_block.h"
#include "bench/loadgen/subcommands.h"
#include "bench/loadgen/summary.h"

namespace loadgen {

namespace {

// An option given with an empty text is refused just like one left out.
std::string required(const Options& options, const std::string& name) {
  std::string value = options.text(name, "");
  if (value.empty()) throw std::invalid_argument("--" + name + " is required");
  return value;
}

// Replaces the file's whole content. A failed open leaves the stream in a failed state, so the one
// test after the flush catches both that and a failed write; without the flush, buffered text
// could fail unnoticed in the destructor.
void write_file(const std::string& path, const std::string& text) {
  std::ofstream file(path, std::ios::trunc);
  file << text;
  if (!file.flush()) throw std::runtime_error("cannot write " + path);
}

}  // namespace

int summary_command(const Options& options) {
  std::fputs(summary_markdown(read_results(required(options, "dir"))).c_str(), stdout);
  return 0;
}

int plot_data_command(const Options& options) {
  std::string dir = required(options, "dir");
  std::string out = options.text("out", dir);
  // Read before either file is written, so a throw here leaves earlier plot data untouched.
  RunResults results = read_results(dir);
  write_file(out + "/throughput.dat", throughput_plot_data(results.load, "cycle"));
  write_file(out + "/size.dat", size_plot_data(results.size, results.tool));
  return 0;
}

// Reads the whole README into memory first, because write_file truncates the same path. If the
// block cannot be replaced it throws before writing, and the README keeps its old content.
int readme_command(const Options& options) {
  std::string path = required(options, "readme");
  std::ifstream file(path);
  if (!file) throw std::runtime_error("cannot read " + path);
  std::ostringstream text;
  text << file.rdbuf();
  std::string updated;
  if (!replace_block(text.str(), summary_markdown(read_results(required(options, "dir"))),
                     &updated))
    throw std::runtime_error(path + " has no summary markers");
  write_file(path, updated);
  return 0;
}

}  // namespace loadgen
