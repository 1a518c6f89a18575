// Inputs that repeat one thing without end are read within a bounded
// amount of memory: white space after (or inside) a JSON document, and the
// same statement or the same label again and again in Turtle or
// N-Triples. Each input is 64 MiB; held as it grew, any of them took far
// more than the ceiling above what the program needs for a short input.
#include <filesystem>
#include <fstream>

#include "tests/exchange/exchange_fixture.h"

namespace {

const std::size_t kInputBytes = 64 << 20;
const long kCeilingKb = 16 << 10;

// An input: head, then body repeated to about `bytes`, then tail.
struct Repeat {
  std::string head, body, tail;
};

// Written a block at a time: the test itself never holds the input, which
// would count towards the peak that the program's own run reports.
void write_repeated(const std::string& path, const Repeat& r, std::size_t bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  std::string block;
  while (block.size() < (1 << 16)) block += r.body;
  out << r.head;
  for (std::size_t written = 0; written < bytes; written += block.size()) out << block;
  out << r.tail;
}

class ImportMemory : public ExchangeTest {};

TEST_P(ImportMemory, RepeatsWithoutEndAreReadInBoundedMemory) {
  create_tables();
  const std::string skos = "@prefix s: <http://www.w3.org/2004/02/skos/core#> .\n";
  const std::string broader = "<http://www.w3.org/2004/02/skos/core#broader>";
  const std::string label = "<http://www.w3.org/2004/02/skos/core#prefLabel>";
  const struct {
    const char* name;
    const char* format;
    Repeat input;
  } cases[] = {
      {"white space after the document", "json", {"{\"concepts\":[]}", " \n", ""}},
      {"white space inside the document", "json", {"{\"concepts\":[", "\t ", "]}"}},
      {"a Turtle relation", "turtle", {skos, "<a:b> s:broader <a:c> .\n", ""}},
      {"an N-Triples relation", "ntriples", {"", "<a:b> " + broader + " <a:c> .\n", ""}},
      {"a Turtle label", "turtle", {skos, "<a:b> s:prefLabel \"b\" .\n", ""}},
      {"an N-Triples label", "ntriples", {"", "<a:b> " + label + " \"b\" .\n", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = file_with("input", "");
    auto import = [&](std::size_t bytes) {
      write_repeated(path, c.input, bytes);
      return run({"import", "--dry-run", "--format", c.format, path});
    };
    const testsupport::ProcessResult small = import(1);
    const testsupport::ProcessResult large = import(kInputBytes);
    std::filesystem::remove(path);
    EXPECT_EQ(large.status, 0) << large.err.substr(0, 300);
    // The same document either way, and no warning for a label repeated.
    EXPECT_EQ(large.out, small.out);
    EXPECT_TRUE(large.err.empty()) << large.err.size() << " bytes: " << large.err.substr(0, 300);
    EXPECT_LT(large.peak_rss_kb, small.peak_rss_kb + kCeilingKb)
        << "a short input: " << small.peak_rss_kb << " KB";
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, ImportMemory, ::testing::Values("server"), layout_name);

}  // namespace
