// The picture that draw lays out: natural order, the empty term's label,
// long labels in lines, many relations of one term wrapped in rows through
// junctions that are not drawn, and a cut neighbourhood's "+ N more".
#include "ontologie/exchange/picture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ontologie/exchange/natural_order.h"

namespace ontologie::exchange {
namespace {

TEST(NaturalOrder, NumbersCompareByValue) {
  // Each list is in order; every earlier text is less than every later one.
  const std::vector<std::vector<std::string>> orders = {
      {"wide2", "wide10", "wide100"}, {"a", "a0", "a01", "a1", "a2", "a10b", "a10c", "a11"},
      {"", "0", "9", "10", "A", "a"}, {"x9y9", "x9y10", "x10y1"},
      {"b007", "b7", "b8"},
  };
  for (const auto& order : orders) {
    for (std::size_t i = 0; i < order.size(); ++i) {
      for (std::size_t j = 0; j < order.size(); ++j) {
        EXPECT_EQ(natural_less(order[i], order[j]), i < j) << order[i] << " " << order[j];
      }
    }
  }
}

DotOptions rows_of(std::size_t width) {
  DotOptions options;
  options.row_width = width;
  return options;
}

// The positions in dot at which each text occurs, so that order shows.
std::size_t at(const std::string& dot, const std::string& text) {
  std::size_t found = dot.find(text);
  EXPECT_NE(found, std::string::npos) << text << " not in\n" << dot;
  return found;
}

TEST(PictureDot, TermsInNaturalOrderTheEmptyOneLabelled) {
  Picture picture;
  picture.terms = {"wide10", "", "wide2"};
  picture.relations = {{"", "wide10"}, {"", "wide2"}};
  const std::string dot = picture_dot(picture);
  EXPECT_LT(at(dot, "label=\"wide2\""), at(dot, "label=\"wide10\""));
  EXPECT_NE(dot.find("label=\"(empty term)\""), std::string::npos) << dot;
  EXPECT_NE(dot.find("style=\"rounded,filled\""), std::string::npos) << dot;
  EXPECT_EQ(dot.find("shape=point"), std::string::npos) << "nothing to wrap:\n" << dot;
}

// Twelve specialisations in rows of five: three junctions, each leading to
// its own row in natural order, the next junction from the middle of a row.
TEST(PictureDot, ManySpecialisationsAreWrappedInRows) {
  Picture picture;
  picture.centre = "top";
  picture.terms.push_back("top");
  for (int i = 12; i >= 1; --i) {
    picture.terms.push_back("w" + std::to_string(i));
    picture.relations.emplace_back("top", "w" + std::to_string(i));
  }
  const std::string dot = picture_dot(picture, rows_of(5));
  // Terms are t0 (top), t1 (w1) ... t12 (w12) in natural order.
  EXPECT_NE(dot.find("t0 [label=\"top\""), std::string::npos) << dot;
  EXPECT_NE(dot.find("t12 [label=\"w12\""), std::string::npos) << dot;
  const std::vector<std::string> lines = {"t0 -> j0 [arrowhead=none];",
                                          "j0 -> t1;",
                                          "j0 -> t2;",
                                          "j0 -> j1 [arrowhead=none, minlen=2];",
                                          "j0 -> t3;",
                                          "j0 -> t5;",
                                          "j1 -> t6;",
                                          "j1 -> j2 [arrowhead=none, minlen=2];",
                                          "j1 -> t10;",
                                          "j2 -> t11;",
                                          "j2 -> t12;"};
  std::size_t previous = 0;
  for (const std::string& line : lines) {
    std::size_t found = at(dot, "  " + line + "\n");
    EXPECT_GT(found, previous) << line;
    previous = found;
  }
  EXPECT_EQ(dot.find("t0 -> t1"), std::string::npos) << dot;
  EXPECT_EQ(dot.find("j3"), std::string::npos) << dot;
}

// What is drawn that is no term is never drawn as one: junctions are not
// drawn at all, and a cut is a link's text on a dashed line, not a box.
TEST(PictureDot, NothingButTermsLooksLikeATerm) {
  Picture picture;
  picture.centre = "top";
  picture.terms = {"top", "a", "b"};
  picture.relations = {{"top", "a"}, {"top", "b"}};
  picture.cuts.push_back({"top", true, 2495});
  DotOptions options = rows_of(1);
  options.link = [](const std::string& term) { return "/term/" + term; };
  options.cut_link = [](const std::string& term, bool below) {
    return "/term/" + term + (below ? "#narrower" : "#broader");
  };
  const std::string dot = picture_dot(picture, options);
  EXPECT_NE(dot.find("j0 [shape=point, width=0, height=0, style=invis];"), std::string::npos)
      << dot;
  EXPECT_NE(dot.find("m0 [label=\"+ 2,495 more\", shape=plaintext, class=\"more\""),
            std::string::npos)
      << dot;
  EXPECT_NE(dot.find("URL=\"/term/top#narrower\""), std::string::npos) << dot;
  // top is t2, after a and b.
  EXPECT_NE(dot.find("t2 -> m0 [style=dashed, arrowhead=none];"), std::string::npos) << dot;
  EXPECT_NE(dot.find("fontname=\"system-ui, DejaVu Sans, sans-serif\""), std::string::npos);
}

// A long term's label is broken at its spaces into lines of at most 24
// characters; one word longer than that stays whole.
TEST(PictureDot, LongLabelsAreBrokenIntoLines) {
  Picture picture;
  picture.terms = {"an uncommonly long term that names a very specific thing",
                   "averyveryveryverylongsingleword"};
  const std::string dot = picture_dot(picture);
  EXPECT_NE(dot.find("label=\"an uncommonly long term\\nthat names a very\\nspecific thing\""),
            std::string::npos)
      << dot;
  EXPECT_NE(dot.find("label=\"averyveryveryverylongsingleword\""), std::string::npos) << dot;
}

// Generalisations are wrapped the same way above the term, each row held in
// order by an invisible chain through it.
TEST(PictureDot, ManyGeneralisationsAreWrappedInRows) {
  Picture picture;
  picture.centre = "low";
  picture.terms.push_back("low");
  for (int i = 1; i <= 7; ++i) {
    picture.terms.push_back("p" + std::to_string(i));
    picture.relations.emplace_back("p" + std::to_string(i), "low");
  }
  const std::string dot = picture_dot(picture, rows_of(4));
  // low is t0, p1 ... p7 are t1 ... t7.
  EXPECT_NE(dot.find("  j0 -> t0;\n"), std::string::npos) << dot;
  EXPECT_NE(dot.find("  t4 -> j0 [arrowhead=none];\n"), std::string::npos) << dot;
  EXPECT_NE(dot.find("  t5 -> j1 [arrowhead=none];\n"), std::string::npos) << dot;
  EXPECT_NE(dot.find("{rank=same; t1 -> t2 -> j1 -> t3 -> t4 [style=invis];}"), std::string::npos)
      << dot;
  EXPECT_NE(dot.find("{rank=same; t5 -> t6 -> t7 [style=invis];}"), std::string::npos) << dot;
}

}  // namespace
}  // namespace ontologie::exchange
