// A term that is not stored is followed by the stored terms nearest to it,
// on both layouts and for every command that takes a term.
#include "tests/ontologie/fixture.h"

namespace {

using testsupport::ProcessResult;

class Suggestion : public OntologieTest {
 protected:
  void SetUp() override {
    OntologieTest::SetUp();
    // A fatal failure or skip in the base SetUp returns only from that function, so without this
    // check the inserts below would still run on a fixture that is not ready.
    if (HasFatalFailure() || IsSkipped()) return;
    create_tables();
    // wide2 and wide10 are each one edit from wide1, a tie that is listed bytewise: wide10 first.
    for (const std::string term : {"Labrador", "labradors", "lab", "dog", "wide2", "wide10"}) {
      add_term(term);
    }
    add_relation("dog", "Labrador");
  }
};

// LABRADOR differs from Labrador in seven letters, by case alone, and must still find it. In
// common, only the missing second term is named.
TEST_P(Suggestion, NearestStoredTermsOnStandardError) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"ancestors", "labrador"},
       "ontologie: no such term: labrador\n"
       "ontologie: nearest stored terms: Labrador, labradors\n"},
      {{"broader", "LABRADOR"},
       "ontologie: no such term: LABRADOR\nontologie: nearest stored terms: Labrador, labradors\n"},
      {{"descendants", "dgo"},
       "ontologie: no such term: dgo\nontologie: nearest stored terms: dog\n"},
      {{"common", "dog", "wide1"},
       "ontologie: no such term: wide1\nontologie: nearest stored terms: wide10, wide2\n"},
      {{"draw", "Dog", "-o", "unused.svg"},
       "ontologie: no such term: Dog\nontologie: nearest stored terms: dog\n"},
      {{"paths", "xyzzy"}, "ontologie: no such term: xyzzy\n"},
  };
  for (const Case& c : cases) {
    const ProcessResult result = run(c.args);
    EXPECT_EQ(result.status, 1) << c.args[0];
    // Compared whole, so xyzzy, with nothing near it, must get no second line.
    EXPECT_EQ(result.err, c.err) << c.args[0];
    EXPECT_EQ(result.out, "") << c.args[0];
  }
}

// Messages show each byte that is not printable UTF-8 as \xNN, so that a
// term cannot drive the terminal; a result keeps its bytes.
TEST_P(Suggestion, MessagesEscapeWhatIsNotPrintable) {
  add_term("ab\x1B[2Jc");
  struct Case {
    std::string term, err;
  } cases[] = {
      {"ab\x1B[2Jd",
       "ontologie: no such term: ab\\x1B[2Jd\nontologie: nearest stored terms: ab\\x1B[2Jc\n"},
      {"bad\xFF\x07", "ontologie: no such term: bad\\xFF\\x07\n"},
      {"caf\xC3\xA9", "ontologie: no such term: caf\xC3\xA9\n"},      // printable UTF-8
      {"csi\xC2\x9Bz", "ontologie: no such term: csi\\xC2\\x9Bz\n"},  // a C1 control
      {"rtl\xE2\x80\xAEx", "ontologie: no such term: rtl\\xE2\\x80\\xAEx\n"},
  };
  for (const Case& c : cases) {
    const ProcessResult result = run({"broader", c.term});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, c.err);
  }
  const ProcessResult unknown = run({"\x1B]0;title\x07"});
  EXPECT_EQ(unknown.err, "ontologie: unknown command: \\x1B]0;title\\x07 (see --help)\n");
  EXPECT_NE(output({"terms"}).find("ab\x1B[2Jc\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Layouts, Suggestion, ::testing::Values("tool", "server"), layout_name);

}  // namespace
