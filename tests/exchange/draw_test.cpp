// draw: the term's neighbourhood, as far up and down as asked, in a picture
// that Graphviz wrote; and the faults of its command line.
#include <fstream>
#include <iterator>

#include "tests/exchange/exchange_fixture.h"

namespace {

class Draw : public ExchangeTest {
 protected:
  // ontologie draw, with the leak checker of a sanitizer build told about
  // the libraries' own caches.
  std::string drawn(const std::vector<std::string>& args) {
    const testsupport::ProcessResult r = run_draw(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    return r.out;
  }
  testsupport::ProcessResult run_draw(const std::vector<std::string>& args) {
    testsupport::EnvOverrides env = db->env();
    env["LSAN_OPTIONS"] = "print_suppressions=0:suppressions=" +
                          testsupport::source_path("tests/exchange/graphviz.lsan.supp");
    return run_ontologie(args, env);
  }

  std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // The node titles of an SVG that Graphviz drew, sorted.
  std::set<std::string> svg_nodes(const std::string& path) {
    const std::string svg = read(path);
    std::set<std::string> nodes;
    const std::string node = "class=\"node\">", title = "<title>";
    for (size_t at = svg.find(node); at != std::string::npos; at = svg.find(node, at + 1)) {
      size_t start = svg.find(title, at) + title.size();
      nodes.insert(svg.substr(start, svg.find('<', start) - start));
    }
    return nodes;
  }
};

TEST_P(Draw, ShowsTheNeighbourhoodAsFarAsAsked) {
  add_sample();
  add_term("kitten");
  add_relation("cat", "kitten");
  const std::string svg = file_with("cat.svg", "");
  struct Case {
    std::vector<std::string> args;
    std::set<std::string> nodes;
  } cases[] = {
      {{"draw", "cat", "-o", svg}, {"animal", "cat", "kitten"}},
      {{"draw", "dog", "--up", "0", "-o", svg}, {"dog"}},
      {{"draw", "dog", "-o", svg}, {"animal", "dog", "pet"}},
      {{"draw", "animal", "--down", "2", "--up", "5", "-o", svg},
       {"animal", "cat", "dog", "kitten"}},
      {{"draw", "a", "--up", "9", "--down", "0", "-o", svg}, {"a", "b", "c"}},  // a cycle ends
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[1]);
    EXPECT_EQ(drawn(c.args), "");
    EXPECT_EQ(svg_nodes(svg), c.nodes);
  }
  const std::string png = file_with("cat.png", "");
  EXPECT_EQ(drawn({"draw", "cat", "-o", png}), "");
  EXPECT_EQ(read(png).substr(0, 8), "\x89PNG\r\n\x1a\n");
}

TEST_P(Draw, FaultsGiveTheirStatus) {
  add_sample();
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  } cases[] = {
      {{"draw", "nope", "-o", "x.svg"}, 1, "ontologie: no such term: nope\n"},
      {{"draw", "cat", "-o", "x.jpg"},
       2,
       "ontologie: -o: the file name must end in .svg or .png\n"},
      {{"draw", "cat", "-o", "/nonexistent/x.svg"},
       2,
       "ontologie: /nonexistent/x.svg: No such file or directory\n"},
  };
  for (const Case& c : cases) {
    testsupport::ProcessResult r = run_draw(c.args);
    EXPECT_EQ(r.status, c.status) << c.args[1];
    EXPECT_EQ(r.err, c.err);
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, Draw, ::testing::Values("tool", "server"), layout_name);

}  // namespace
