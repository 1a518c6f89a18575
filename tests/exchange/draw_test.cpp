// draw: the term's neighbourhood, as far up and down as asked, in a picture
// that Graphviz wrote; and the faults of its command line.
#include <fstream>
#include <iterator>
#include <regex>

#include "tests/exchange/exchange_fixture.h"

namespace {

class Draw : public ExchangeTest {
 protected:
  std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // The node titles of an SVG that Graphviz drew, sorted.
  std::set<std::string> svg_nodes(const std::string& path) {
    const std::string svg = read(path);
    std::set<std::string> nodes;
    std::regex node("<g id=\"node[0-9]+\" class=\"node\">\\s*<title>([^<]*)</title>");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), node); it != std::sregex_iterator();
         ++it)
      nodes.insert((*it)[1]);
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
    EXPECT_EQ(output(c.args), "");
    EXPECT_EQ(svg_nodes(svg), c.nodes);
  }
  const std::string png = file_with("cat.png", "");
  EXPECT_EQ(output({"draw", "cat", "-o", png}), "");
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
    testsupport::ProcessResult r = run(c.args);
    EXPECT_EQ(r.status, c.status) << c.args[1];
    EXPECT_EQ(r.err, c.err);
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, Draw, ::testing::Values("tool", "server"), layout_name);

}  // namespace
