// draw: the term's neighbourhood, as far up and down as asked, in a picture
// that Graphviz wrote; and the faults of its command line.
#include <map>

#include "tests/exchange/exchange_fixture.h"
#include "tests/support/files.h"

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

  // The labels of the nodes of an SVG that Graphviz drew, each with the
  // coordinates of its text (y grows downwards).
  struct Place {
    double x, y;
  };
  std::map<std::string, Place> svg_labels(const std::string& path) {
    const std::string svg = testsupport::read_file(path);
    std::map<std::string, Place> labels;
    const std::string node = "class=\"node\">", text = "<text ", x = " x=\"", y = " y=\"";
    for (size_t at = svg.find(node); at != std::string::npos; at = svg.find(node, at + 1)) {
      size_t end = svg.find("</g>", at);
      size_t start = svg.find(text, at);
      if (start == std::string::npos || start > end) continue;  // a junction point
      Place place{std::stod(svg.substr(svg.find(x, start) + x.size())),
                  std::stod(svg.substr(svg.find(y, start) + y.size()))};
      start = svg.find('>', start) + 1;
      labels[svg.substr(start, svg.find('<', start) - start)] = place;
    }
    return labels;
  }

  // The node labels of an SVG, sorted.
  std::set<std::string> svg_nodes(const std::string& path) {
    std::set<std::string> nodes;
    for (const auto& [label, x] : svg_labels(path)) nodes.insert(label);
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
  const std::string bytes = testsupport::read_file(png);
  EXPECT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1a\n");
  // It says that it has 192 dots an inch (7559 a metre), right after its
  // header, so that it prints at its natural size.
  const std::string resolution = std::string("pHYs\x00\x00\x1d\x87\x00\x00\x1d\x87\x01", 13);
  EXPECT_EQ(bytes.find(resolution), 37u);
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

// A neighbourhood larger than the limit is refused before any layout,
// with its size and the options that make it smaller or raise the limit.
TEST_P(Draw, RefusesMoreTermsThanTheLimit) {
  create_tables();
  add_term("top");
  for (int i = 1; i <= 30; ++i) {
    add_term("w" + std::to_string(i));
    add_relation("top", "w" + std::to_string(i));
  }
  const std::string svg = file_with("top.svg", "");
  std::remove(svg.c_str());
  testsupport::ProcessResult r = run_draw({"draw", "w1", "--max-terms", "30", "-o", svg});
  EXPECT_EQ(r.status, 0) << r.err;
  r = run_draw({"draw", "top", "--max-terms", "30", "-o", svg});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err,
            "ontologie: draw: the picture of top would hold 31 terms, and at most 30 are drawn; "
            "choose fewer steps with --up and --down (now 1 and 1), or raise --max-terms\n");
  EXPECT_EQ(drawn({"draw", "top", "--max-terms", "31", "-o", svg}), "");
  EXPECT_EQ(svg_nodes(svg).size(), 31u);
  r = run_draw({"draw", "top", "--max-terms", "2", "-o", svg});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find(" would hold 31 terms, and at most 2 are drawn; "), std::string::npos)
      << r.err;
  // Beyond ten times the limit the walk stops, and the count is a floor.
  for (int i = 1; i < 12; ++i) add_relation("w" + std::to_string(i), "w" + std::to_string(i + 1));
  r = run_draw({"draw", "w1", "--up", "0", "--down", "99", "--max-terms", "1", "-o", svg});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find(" would hold more than 11 terms, and at most 1 is drawn; "),
            std::string::npos)
      << r.err;
  r = run_draw({"draw", "w1", "--up", "0", "--down", "99", "--max-terms", "2", "-o", svg});
  EXPECT_NE(r.err.find(" would hold 12 terms, and at most 2 "), std::string::npos) << r.err;
  r = run_draw({"draw", "top", "--max-terms", "0", "-o", svg});
  EXPECT_EQ(r.status, 2);
}

// Many specialisations stand in rows, in natural order: wide2 left of
// wide10 in the first row, wide11 below them; the empty term has a label.
TEST_P(Draw, ManyTermsInRowsInNaturalOrder) {
  create_tables();
  add_term("wide");
  for (int i = 1; i <= 25; ++i) {
    add_term("wide" + std::to_string(i));
    add_relation("wide", "wide" + std::to_string(i));
  }
  if (tool_layout()) {
    add_term("");
    add_relation("", "wide");
  }
  const std::string svg = file_with("wide.svg", "");
  EXPECT_EQ(drawn({"draw", "wide", "-o", svg}), "");
  std::map<std::string, Place> labels = svg_labels(svg);
  EXPECT_EQ(labels.size(), tool_layout() ? 27u : 26u);
  for (int i = 1; i <= 25; ++i) {
    const Place& here = labels.at("wide" + std::to_string(i));
    const Place& row_start = labels.at("wide" + std::to_string(i - (i - 1) % 10));
    EXPECT_EQ(here.y, row_start.y) << i << ": rows of ten";
    if (i % 10 != 1) {
      EXPECT_GT(here.x, labels.at("wide" + std::to_string(i - 1)).x) << i;
    } else if (i > 1) {
      EXPECT_GT(here.y, labels.at("wide" + std::to_string(i - 1)).y) << i;
    }
  }
  EXPECT_LT(labels.at("wide").y, labels.at("wide1").y);
  if (tool_layout()) {
    EXPECT_EQ(labels.count("(empty term)"), 1u);
  }
}

// A chain of 450 terms is taller than the bitmaps Graphviz's PNG renderer
// makes: the picture is scaled to fit, without a word on standard error.
TEST_P(Draw, ATallPictureFitsWithoutWarnings) {
  create_tables();
  std::string terms;
  for (int i = 0; i < 450; ++i) terms += (i == 0 ? "('c" : ", ('c") + std::to_string(i) + "')";
  db->exec("INSERT INTO termy (Term) VALUES " + terms);
  const std::string id = tool_layout() ? "ID_Term" : "ID_Termu";
  db->exec(std::string("INSERT INTO relacje ") +
           (tool_layout() ? "(ID_TermGen, ID_TermSpec)" : "(ID_Termu1, ID_Termu2)") + " SELECT g." +
           id + ", s." + id +
           " FROM termy g JOIN termy s ON s.Term = CONCAT('c', SUBSTR(g.Term, 2) + 1)");
  const std::string png = file_with("chain.png", "");
  EXPECT_EQ(drawn({"draw", "c0", "--down", "500", "-o", png}), "");
  EXPECT_EQ(testsupport::read_file(png).substr(0, 8), "\x89PNG\r\n\x1a\n");
}

INSTANTIATE_TEST_SUITE_P(Layouts, Draw, ::testing::Values("tool", "server"), layout_name);

}  // namespace
