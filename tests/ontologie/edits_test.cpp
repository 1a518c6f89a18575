// The checked edits on both layouts: each refusal with its reason and
// nothing stored, the cycle's path, the version an edit expects, and two
// edits at once that would close a cycle together.
#include "ontologie/edits.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "ontologie/changes.h"
#include "ontologie/history.h"
#include "ontologie/queries.h"
#include "ontologie/revert.h"
#include "ontologie/settings.h"
#include "tests/ontologie/fixture.h"

namespace ontologie {
namespace {

const Author kAuthor{"test", "alice"};

// Holds two ways into the same database. The inherited add_term and add_relation insert rows
// directly and unchecked, while the edits under test go through conn(). Inside a test the bare
// name finds the inherited helper, so the checked edit has to be written ontologie::add_term;
// dropping the qualifier would quietly test nothing.
class EditsTest : public OntologieTest {
 protected:
  void SetUp() override {
    OntologieTest::SetUp();
    // A skip in the base's SetUp leaves only that function, so it has to be asked about here
    // before db is used.
    if (IsSkipped()) return;
    create_tables();
    connection = std::make_unique<Database>(read_settings(db->name()));
  }

  const Layout& layout() const { return tool_layout() ? kToolLayout : kServerLayout; }
  Database& conn() { return *connection; }

  // Every relation as "general>specific", sorted, and every term.
  std::string relations() {
    std::string all;
    // Nothing is sorted here: the string follows the order in which each_relation calls back, and
    // the expected strings lean on that order. Each item ends in a space, so an ontology without
    // relations gives the empty string.
    each_relation(conn(), layout(), [&all](std::string_view g, std::string_view s) {
      all += std::string(g) + ">" + std::string(s) + " ";
    });
    return all;
  }
  std::string terms() {
    std::string all;
    each_term(conn(), layout(), [&all](std::string_view t) { all += std::string(t) + " "; });
    return all;
  }

  // How an edit was refused, which it must be.
  struct Refusal {
    // No test here expects this kind, so the empty Refusal returned when nothing was thrown cannot
    // pass a check of the kind by chance.
    ErrorKind kind = ErrorKind::output_failed;
    std::string message;
    // Keeps the exception after its handler has ended, so that as() can look at its full type and
    // not just at the kind and message copied above.
    std::exception_ptr error;
    const std::optional<std::string>& missing_term() const { return as<Error>()->missing_term(); }
    // The refusal as a T, or null when it is none.
    template <typename T>
    const T* as() const {
      // Rethrowing lets the catch clause test the type: a T or a class derived from it matches,
      // and everything else falls through to null. A test that reads on through the pointer must
      // first assert that it is not null.
      try {
        std::rethrow_exception(error);
      } catch (const T& refusal) {
        return &refusal;
      } catch (...) {
      }
      return nullptr;
    }
  };
  template <typename Work>
  Refusal refusal(Work work) {
    // Only an Error counts as a refusal. An exception of another type leaves this function and
    // fails the test, and work that returns normally is recorded as a failure while the test goes
    // on.
    try {
      work();
    } catch (const Error& error) {
      // std::current_exception yields the error only while it is being handled, so it is taken
      // inside the catch.
      return {error.kind(), error.what(), std::current_exception()};
    }
    ADD_FAILURE() << "the edit was not refused";
    return {};
  }

  std::unique_ptr<Database> connection;
};

TEST_P(EditsTest, TermsAreAddedRenamedAndRemovedWithTheirRelations) {
  add_term("animal");
  add_term("cat");
  add_relation("animal", "cat");
  add_term("tiger");
  // Gives cat a relation on either side, animal above and tiger below, so that the rename must
  // carry both and the removal must report both.
  add_relation("cat", "tiger");
  EXPECT_TRUE(ontologie::add_term(conn(), layout(), "dog", kAuthor).created.empty());
  EXPECT_EQ(terms(), "animal cat dog tiger ");
  EXPECT_EQ(refusal([&] { ontologie::add_term(conn(), layout(), "dog", kAuthor); }).kind,
            ErrorKind::conflict);

  ontologie::rename_term(conn(), layout(), "cat", "feline", kAuthor);
  EXPECT_EQ(relations(), "animal>feline feline>tiger ");
  EXPECT_EQ(
      refusal([&] { ontologie::rename_term(conn(), layout(), "feline", "dog", kAuthor); }).kind,
      ErrorKind::conflict);
  // The earlier rename left no term called cat, so the old name is now as unknown as one never
  // stored.
  EXPECT_EQ(
      refusal([&] { ontologie::rename_term(conn(), layout(), "cat", "kitty", kAuthor); }).kind,
      ErrorKind::not_found);

  EditResult removed = ontologie::remove_term(conn(), layout(), "feline", kAuthor);
  using Pair = std::pair<std::string, std::string>;
  // Both lost relations come back under the term's present name, feline, with the general side
  // first in each pair.
  EXPECT_EQ(removed.removed_relations,
            (std::vector<Pair>{{"animal", "feline"}, {"feline", "tiger"}}));
  EXPECT_EQ(terms(), "animal dog tiger ");
  EXPECT_EQ(relations(), "");
  EXPECT_EQ(refusal([&] { ontologie::remove_term(conn(), layout(), "feline", kAuthor); }).kind,
            ErrorKind::not_found);
}

TEST_P(EditsTest, ATermItsLayoutCannotNameIsRefusedWithTheRule) {
  // The two flags say whether each layout can store the text. The lengths stand on both sides of
  // each limit: 60 letters pass on both layouts, 61 and 78 on the server's only, and 79 on
  // neither.
  struct Case {
    std::string text;
    bool tool, server;
  } cases[] = {
      {"cat2", true, true},
      {"Cat", false, true},
      {"cat-dog", false, false},
      {"two words", false, false},
      {"caf\xc3\xa9", false, false},
      {"<b>bold</b>", false, false},
      {std::string(60, 'a'), true, true},
      {std::string(61, 'a'), false, true},
      {std::string(78, 'a'), false, true},
      {std::string(79, 'a'), false, false},
  };
  for (const Case& c : cases) {
    bool storable = tool_layout() ? c.tool : c.server;
    if (storable) {
      EXPECT_NO_THROW(ontologie::add_term(conn(), layout(), c.text, kAuthor)) << c.text;
      continue;
    }
    Refusal refused = refusal([&] { ontologie::add_term(conn(), layout(), c.text, kAuthor); });
    EXPECT_EQ(refused.kind, ErrorKind::bad_input) << c.text;
    EXPECT_NE(refused.as<UnstorableTerm>(), nullptr) << c.text;
    // The message has to give the rule of the layout in use, since a text such as Cat is refused
    // by one and stored by the other.
    std::string rule = tool_layout() ? "lowercase letters and digits only, at most 60"
                                     : "letters and digits only, 1 to 78";
    EXPECT_NE(refused.message.find(rule), std::string::npos) << refused.message;
  }
  add_term("cat");
  EXPECT_EQ(refusal([&] { ontologie::rename_term(conn(), layout(), "cat", "Cat-", kAuthor); }).kind,
            ErrorKind::bad_input);
  // Missing terms may be created here, yet the answer is bad_input and not not_found, because no
  // term could be made from "x y".
  EXPECT_EQ(
      refusal([&] { ontologie::add_relation(conn(), layout(), "cat", "x y", true, kAuthor); }).kind,
      ErrorKind::bad_input);
  EXPECT_EQ(relations(), "");
}

TEST_P(EditsTest, RelationsNeedBothTermsUnlessTheNewOneMayBeCreated) {
  add_term("animal");
  add_term("cat");
  ontologie::add_relation(conn(), layout(), "animal", "cat", false, kAuthor);
  EXPECT_EQ(refusal([&] {
              ontologie::add_relation(conn(), layout(), "animal", "cat", false, kAuthor);
            }).kind,
            ErrorKind::conflict);
  // Without leave to create, the refusal names the term that was missing, so that a caller can
  // tell which side it was.
  Refusal missing =
      refusal([&] { ontologie::add_relation(conn(), layout(), "cat", "kitten", false, kAuthor); });
  EXPECT_EQ(missing.kind, ErrorKind::not_found);
  EXPECT_EQ(missing.missing_term(), "kitten");
  // Here the general side is the new one, so the leave to create is not limited to the specific
  // side. Only being is listed as created, since animal was there already.
  EditResult created = ontologie::add_relation(conn(), layout(), "being", "animal", true, kAuthor);
  EXPECT_EQ(created.created, std::vector<std::string>{"being"});
  EXPECT_EQ(relations(), "animal>cat being>animal ");

  ontologie::remove_relation(conn(), layout(), "animal", "cat", kAuthor);
  EXPECT_EQ(relations(), "being>animal ");
  EXPECT_EQ(
      refusal([&] { ontologie::remove_relation(conn(), layout(), "animal", "cat", kAuthor); }).kind,
      ErrorKind::not_found);
  // The term dog does not exist at all, unlike the case before, where both terms exist and just
  // the relation is gone. Both give not_found.
  EXPECT_EQ(
      refusal([&] { ontologie::remove_relation(conn(), layout(), "animal", "dog", kAuthor); }).kind,
      ErrorKind::not_found);
  // Both new sides refused before either is written.
  EXPECT_EQ(refusal([&] {
              ontologie::add_relation(conn(), layout(), "fine", "not fine", true, kAuthor);
            }).kind,
            ErrorKind::bad_input);
  // The text "fine" could have been stored by itself; its absence shows that the refused edit left
  // no half behind.
  EXPECT_EQ(terms(), "animal being cat ");
}

TEST_P(EditsTest, ARelationThatWouldCloseACycleIsRefusedWithItsPath) {
  for (const char* term : {"mammal", "cat", "tiger", "pet"}) add_term(term);
  add_relation("mammal", "cat");
  add_relation("cat", "tiger");
  // A second term above cat that is no part of the cycle, so the reported path must leave it out.
  add_relation("pet", "cat");
  std::string before = relations();
  Refusal refused = refusal(
      [&] { ontologie::add_relation(conn(), layout(), "tiger", "mammal", false, kAuthor); });
  const auto* cycle = refused.as<WouldCloseCycle>();
  ASSERT_NE(cycle, nullptr) << refused.message;
  EXPECT_EQ(refused.kind, ErrorKind::conflict);
  // The path reads upwards from the general side of the refused relation: tiger is under cat, cat
  // under mammal, and the new relation would put mammal under tiger again.
  EXPECT_EQ(cycle->cycle(), (std::vector<std::string>{"tiger", "cat", "mammal", "tiger"}));
  EXPECT_EQ(refused.message, "the relation would close the cycle tiger → cat → mammal → tiger");

  Refusal self =
      refusal([&] { ontologie::add_relation(conn(), layout(), "cat", "cat", false, kAuthor); });
  ASSERT_NE(self.as<WouldCloseCycle>(), nullptr);
  // A term set above itself is the shortest cycle, with the same name at both ends and nothing
  // between.
  EXPECT_EQ(self.as<WouldCloseCycle>()->cycle(), (std::vector<std::string>{"cat", "cat"}));
  EXPECT_EQ(relations(), before);
  // Not every new relation among related terms closes one.
  ontologie::add_relation(conn(), layout(), "mammal", "tiger", false, kAuthor);
  ontologie::add_relation(conn(), layout(), "pet", "tiger", false, kAuthor);
}

TEST_P(EditsTest, AnEditMadeAgainstAnOlderVersionIsRefusedWithTheTermAsItIsNow) {
  add_term("animal");
  add_term("cat");
  std::string seen = term_version(term_view(conn(), layout(), "cat"));
  // The version is taken before the first edit, so that edit passes. Its own relation then changes
  // what the view of cat holds, which makes the same Expected stale for the rename.
  Expected expected{"cat", seen};
  ontologie::add_relation(conn(), layout(), "animal", "cat", false, kAuthor, expected);
  // The edit changed the version; the old one is refused now.
  Refusal stale =
      refusal([&] { ontologie::rename_term(conn(), layout(), "cat", "kitty", kAuthor, expected); });
  const auto* changed = stale.as<TermChanged>();
  ASSERT_NE(changed, nullptr) << stale.message;
  EXPECT_EQ(stale.kind, ErrorKind::conflict);
  // Filled while the term still exists, so the refusal carries its present view, here with animal
  // above it. It is empty once the term has been removed, as at the end of this test.
  ASSERT_TRUE(changed->now());
  EXPECT_EQ(changed->now()->broader.at(0).text, "animal");
  EXPECT_EQ(terms(), "animal cat ");

  // A change of a neighbour's own neighbours changes the version too.
  std::string current = term_version(term_view(conn(), layout(), "cat"));
  add_term("dog");
  add_relation("animal", "dog");
  EXPECT_NE(term_version(term_view(conn(), layout(), "cat")), current);

  ontologie::remove_term(conn(), layout(), "cat", kAuthor);
  Refusal gone = refusal([&] {
    // The expectation concerns cat although the edit adds kitty, so it is checked apart from the
    // terms the edit itself touches. With cat removed, the refusal is a TermChanged and not a
    // plain not_found.
    ontologie::add_term(conn(), layout(), "kitty", kAuthor, Expected{"cat", seen});
  });
  ASSERT_NE(gone.as<TermChanged>(), nullptr);
  EXPECT_FALSE(gone.as<TermChanged>()->now());
}

TEST_P(EditsTest, TwoEditsAtOnceNeverCloseACycleTogether) {
  // Each pair a, b gets a > b and b > a from two connections at the same
  // moment; one of the two must be refused, every time.
  Database other(read_settings(db->name()));
  const int kPairs = 30;
  for (int i = 0; i < kPairs; ++i) {
    add_term("a" + std::to_string(i));
    add_term("b" + std::to_string(i));
  }
  // The parameter conn hides the fixture's conn() in here, so each thread works on the connection
  // it was handed. With reversed set, the pair a3, b3 is added as b3 > a3.
  auto add_all = [this](Database& conn, bool reversed, int& stored) {
    for (int i = 0; i < kPairs; ++i) {
      std::string a = "a" + std::to_string(i), b = "b" + std::to_string(i);
      try {
        ontologie::add_relation(conn, layout(), reversed ? b : a, reversed ? a : b, false, kAuthor);
        ++stored;
      } catch (const Error& error) {
        EXPECT_EQ(error.kind(), ErrorKind::conflict) << error.what();
      }
    }
  };
  // Plain integers are enough: each is written by one thread and read after both have been joined.
  int first = 0, second = 0;
  std::thread one([&] { add_all(conn(), false, first); });
  std::thread two([&] { add_all(other, true, second); });
  one.join();
  two.join();
  // The sum alone could hide one pair stored twice and another refused twice. The empty findings
  // below rule out the stored cycle, so together the two checks mean exactly one relation for each
  // pair.
  EXPECT_EQ(first + second, kPairs);
  EXPECT_TRUE(check_findings(conn(), layout()).empty());
}

TEST_P(EditsTest, TwoEditsAtOnceNeverCloseALongerCycleTogether) {
  // In each group g4 > g3 > g2 > g1 and g6 > g5 are stored; one connection
  // adds g1 > g6 and the other g5 > g4, each sound alone, together the
  // cycle g1 > g6 > g5 > g4 > g3 > g2 > g1. The walk up from g1 must see
  // g5 > g4 and what lies above it however late it was committed, or wait
  // for it, and not the relations as its transaction first read them.
  Database other(read_settings(db->name()));
  const int kGroups = 150;
  // Group 12 and number 3 give g12n3, which uses lowercase letters and digits only and so can be
  // stored on both layouts.
  auto name = [](int group, int n) {
    return "g" + std::to_string(group) + "n" + std::to_string(n);
  };
  for (int i = 0; i < kGroups; ++i) {
    for (int n = 1; n <= 6; ++n) add_term(name(i, n));
    add_relation(name(i, 2), name(i, 1));
    add_relation(name(i, 3), name(i, 2));
    add_relation(name(i, 4), name(i, 3));
    add_relation(name(i, 6), name(i, 5));
  }
  // Atomic because both threads add to this one counter.
  std::atomic<int> stored{0};
  auto add_all = [&](Database& conn, int general, int specific) {
    for (int i = 0; i < kGroups; ++i) {
      try {
        ontologie::add_relation(conn, layout(), name(i, general), name(i, specific), false,
                                kAuthor);
        ++stored;
      } catch (const Error& error) {
        EXPECT_EQ(error.kind(), ErrorKind::conflict) << error.what();
      }
    }
  };
  std::thread one([&] { add_all(conn(), 1, 6); });
  std::thread two([&] { add_all(other, 5, 4); });
  one.join();
  two.join();
  // One of the two relations must get in for each group: a smaller count would mean that both were
  // refused, although either is sound until the other is stored.
  EXPECT_EQ(stored, kGroups);
  EXPECT_TRUE(check_findings(conn(), layout()).empty());
}

TEST_P(EditsTest, EachEditIsOneEntryOfTheRecordByItsAuthorAndCanBeUndone) {
  add_term("animal");
  add_term("cat");
  add_relation("animal", "cat");
  // An edit made before the record is enabled still succeeds, and reports 0 as its entry.
  EXPECT_EQ(ontologie::add_term(conn(), layout(), "dog", kAuthor).entry, 0);  // no record yet
  enable_record(conn(), layout(), "");
  EditResult removed = ontologie::remove_term(conn(), layout(), "cat", kAuthor);
  ASSERT_GT(removed.entry, 0);
  ChangeEntry entry = change_entry(conn(), removed.entry, 10);
  EXPECT_EQ(entry.person, "alice");
  EXPECT_EQ(entry.kind, "edit");
  EXPECT_EQ(entry.counts.terms_removed, 1);
  // The relation to animal went with the term, so a single entry holds both losses and its revert
  // can bring both back.
  EXPECT_EQ(entry.counts.relations_removed, 1);
  EditResult added = ontologie::add_relation(conn(), layout(), "animal", "dog", false, kAuthor);
  EXPECT_GT(added.entry, removed.entry);
  // Undoes the older entry while a newer one stands: cat returns with its relation, and animal >
  // dog, stored afterwards, has to stay.
  revert_entry(conn(), layout(), removed.entry, "alice");
  EXPECT_EQ(relations(), "animal>cat animal>dog ");
}

TEST_P(EditsTest, TwoAddsOfOneTextAtOnceStoreItOnceAndRefuseTheOther) {
  Database other(read_settings(db->name()));
  const int kTexts = 30;
  // The threads make 60 attempts at 30 texts. Whichever connection comes first with a text stores
  // it, and the other must get a conflict, so both counters end at 30.
  std::atomic<int> stored{0}, refused{0};
  auto add_all = [&](Database& conn) {
    for (int i = 0; i < kTexts; ++i) {
      try {
        ontologie::add_term(conn, layout(), "same" + std::to_string(i), kAuthor);
        ++stored;
      } catch (const Error& error) {
        EXPECT_EQ(error.kind(), ErrorKind::conflict) << error.what();
        ++refused;
      }
    }
  };
  std::thread one([&] { add_all(conn()); });
  std::thread two([&] { add_all(other); });
  one.join();
  two.join();
  EXPECT_EQ(stored, kTexts);
  EXPECT_EQ(refused, kTexts);
  EXPECT_TRUE(check_findings(conn(), layout()).empty());
}

// Runs each test above once per layout; the value is what GetParam returns in the fixture.
INSTANTIATE_TEST_SUITE_P(Layouts, EditsTest, ::testing::Values("tool", "server"), layout_name);

}  // namespace
}  // namespace ontologie
