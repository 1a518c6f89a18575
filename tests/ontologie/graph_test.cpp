// The graph commands against an independent model, on random graphs with
// cycles, self-relations and a relation to a missing term, on both layouts.
#include <random>

#include "tests/ontologie/fixture.h"
#include "tests/ontologie/graph_model.h"

namespace {

using testsupport::ProcessResult;

class Graph : public OntologieTest {
 protected:
  // A random graph of n terms: about `per_term` relations per term, some of
  // them self-relations. The tool's layout also holds the empty term.
  void store_random_graph(unsigned seed, int n, double per_term) {
    std::mt19937 random(seed);
    names.clear();
    relations.clear();
    for (int i = 0; i < n; ++i) names.push_back("t" + std::to_string(i));
    if (tool_layout()) names[n / 2] = "";
    std::bernoulli_distribution related(per_term / n);
    for (int g = 0; g < n; ++g)
      for (int s = 0; s < n; ++s)
        if (related(random)) relations.emplace_back(g, s);
    db->exec("DROP TABLE IF EXISTS termy, relacje");
    create_tables();
    for (const std::string& name : names) add_term(name);
    for (const auto& [g, s] : relations) add_relation(names[g], names[s]);
  }

  // A relation from a missing general term to names[0], as tables made
  // before the server's foreign keys may hold.
  void store_dangling_relation() {
    db->exec("SET SESSION foreign_key_checks = 0");
    const std::string id = tool_layout() ? "ID_Term" : "ID_Termu";
    const std::string columns =
        tool_layout() ? "(ID_TermGen, ID_TermSpec)" : "(ID_Termu1, ID_Termu2)";
    // The server's foreign keys refuse such a row; older tables may hold one.
    db->exec("SET SESSION foreign_key_checks = 0");
    db->exec("INSERT INTO relacje " + columns + " SELECT 999999, " + id +
             " FROM termy WHERE Term = '" + names[0] + "'");
  }

  std::vector<std::string> names;
  std::vector<std::pair<int, int>> relations;
};

TEST_P(Graph, CommandsAgreeWithTheModel) {
  for (unsigned seed : {1u, 2u, 3u}) {
    store_random_graph(seed, 11, 1.6);
    store_dangling_relation();
    const GraphModel model(names, relations);
    for (int t = 0; t < static_cast<int>(names.size()); ++t) {
      const std::string& term = names[t];
      SCOPED_TRACE("seed " + std::to_string(seed) + ", term [" + term + "]");
      EXPECT_EQ(output({"broader", term}), model.broader(t));
      EXPECT_EQ(output({"narrower", term}), model.narrower(t));
      EXPECT_EQ(output({"ancestors", term}), model.ancestors(t));
      EXPECT_EQ(output({"descendants", term}), model.descendants(t));
      EXPECT_EQ(output({"paths", term}), model.paths(t));
      const int other = (t * 7 + 3) % static_cast<int>(names.size());
      EXPECT_EQ(output({"common", term, names[other]}), model.common(t, other)) << names[other];
    }
    std::string findings;
    for (const std::string& cycle : model.cycles()) findings += cycle + "\n";
    std::vector<std::string> selves;
    for (const auto& [g, s] : relations)
      if (g == s) selves.push_back("self-relation: " + names[g] + "\n");
    std::sort(selves.begin(), selves.end());
    for (const std::string& self : selves) findings += self;
    findings += "missing term: #999999\t" + names[0] + "\n";
    const ProcessResult check = run({"check"});
    EXPECT_EQ(check.out, findings) << "seed " << seed;
    EXPECT_EQ(check.status, 1);
    EXPECT_EQ(output({"stats"}), model.stats()) << "seed " << seed;
  }
}

// A long chain with a loop back to its start: every traversal ends and
// names each term once.
TEST_P(Graph, ChainClosedIntoALoop) {
  const int n = 300;
  std::vector<std::pair<int, int>> chain;
  for (int i = 0; i + 1 < n; ++i) chain.emplace_back(i + 1, i);
  chain.emplace_back(0, n - 1);
  create_tables();
  for (int i = 0; i < n; ++i) add_term("c" + std::to_string(i));
  for (const auto& [g, s] : chain) add_relation("c" + std::to_string(g), "c" + std::to_string(s));
  std::vector<std::string> chain_names;
  for (int i = 0; i < n; ++i) chain_names.push_back("c" + std::to_string(i));
  const GraphModel model(chain_names, chain);
  EXPECT_EQ(output({"ancestors", "c0"}), model.ancestors(0));
  EXPECT_EQ(output({"descendants", "c0"}), model.descendants(0));
  EXPECT_EQ(output({"paths", "c5"}), model.paths(5));
  // Up from c5 to c299, over to c0 and up to c4, whose generalisation c5
  // closes the loop: the path says so rather than read as one to a top term.
  std::string path = "c5";
  for (int i = 6; i < n + 5; ++i) path += " > c" + std::to_string(i % n);
  EXPECT_EQ(output({"paths", "c5"}), path + "\tloops to c5\n");
  const ProcessResult check = run({"check"});
  EXPECT_EQ(check.out, model.cycles().at(0) + "\n");
  EXPECT_EQ(check.status, 1);
}

// A chain deeper than the database's default limit of 1000 iterations of
// a recursive query: every traversal goes to its end.
TEST_P(Graph, ChainDeeperThanTheRecursionLimit) {
  const int n = 1200;
  create_tables();
  const std::string id = tool_layout() ? "ID_Term" : "ID_Termu";
  const std::string columns =
      tool_layout() ? "(ID_TermGen, ID_TermSpec)" : "(ID_Termu1, ID_Termu2)";
  // d<i+1> is the generalisation of d<i>.
  db->exec("INSERT INTO termy (" + id + ", Term) SELECT seq + 1, CONCAT('d', seq) FROM seq_0_to_" +
           std::to_string(n - 1));
  db->exec("INSERT INTO relacje " + columns + " SELECT seq + 2, seq + 1 FROM seq_0_to_" +
           std::to_string(n - 2));
  std::string up, down, path = "d0";
  for (int i = 1; i < n; ++i) {
    up += std::to_string(i) + "\td" + std::to_string(i) + "\n";
    down += std::to_string(i) + "\td" + std::to_string(n - 1 - i) + "\n";
    path += " > d" + std::to_string(i);
  }
  EXPECT_EQ(output({"ancestors", "d0"}), up);
  EXPECT_EQ(output({"descendants", "d" + std::to_string(n - 1)}), down);
  EXPECT_EQ(output({"paths", "d0"}), path + "\n");
  EXPECT_EQ(output({"common", "d0", "d5"}), "d5\n");
}

TEST_P(Graph, UnknownTermIsStatusOne) {
  create_tables();
  add_term("dog");
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"broader", "cat"},
                                             {"narrower", "cat"},
                                             {"ancestors", "cat"},
                                             {"descendants", "cat"},
                                             {"paths", "cat"},
                                             {"common", "dog", "cat"},
                                             {"common", "cat", "dog"},
                                             {"broader", "Dog"}}) {
    const ProcessResult result = run(args);
    EXPECT_EQ(result.status, 1) << args[0];
    const std::string& missing = args[args[1] == "dog" ? 2 : 1];
    // Dog differs from a stored term only in letter case.
    EXPECT_EQ(result.err, "ontologie: no such term: " + missing + "\n" +
                              (missing == "Dog" ? "ontologie: nearest stored terms: dog\n" : ""));
    EXPECT_EQ(result.out, "") << args[0];
  }
}

TEST_P(Graph, CheckFindsDuplicatesAndPassesACleanOntology) {
  create_tables();
  for (const std::string word : {"animal", "cat", "dog"}) add_term(word);
  add_relation("animal", "cat");
  add_relation("animal", "dog");
  EXPECT_EQ(output({"check"}), "");
  if (!tool_layout()) return;  // the server's unique key keeps texts once
  for (const std::string word : {"cat", "dog", "cat"}) add_term(word);
  const ProcessResult result = run({"check"});
  EXPECT_EQ(result.out, "duplicate: cat\t3\nduplicate: dog\t2\n");
  EXPECT_EQ(result.status, 1);
}

INSTANTIATE_TEST_SUITE_P(Layouts, Graph, ::testing::Values("tool", "server"), layout_name);

}  // namespace
