/*
 * Fills the test's database with a small ontology and reads it back as texts, so tests can compare
 * sets without knowing any ids. tool_layout() decides both the extra sample terms and the column
 * names used in the join. Files share one folder, made at the first request and deleted in
 * TearDown.
 */
#include "tests/exchange/exchange_fixture.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

void ExchangeTest::add_sample() {
  create_tables();
  for (const char* term : {"animal", "cat", "dog", "pet", "a", "b", "c", "lone"}) add_term(term);
  for (auto [g, s] : {std::pair{"animal", "cat"},
                      {"animal", "dog"},
                      {"pet", "dog"},
                      {"a", "b"},
                      {"b", "c"},
                      {"c", "a"}})
    add_relation(g, s);
  if (tool_layout()) {
    add_term("");
    add_term("me");
    add_relation("me", "me");
    add_relation("", "lone");
  } else {
    add_term("Cat");
    add_term("9lives");
    add_relation("Cat", "9lives");
  }
}

std::set<std::string> ExchangeTest::stored_terms() {
  std::set<std::string> terms;
  for (const auto& row : db->query("SELECT Term FROM termy")) terms.insert(row[0]);
  return terms;
}

std::set<std::pair<std::string, std::string>> ExchangeTest::stored_relations() {
  const std::string id = tool_layout() ? "ID_Term" : "ID_Termu";
  const std::string g = tool_layout() ? "ID_TermGen" : "ID_Termu1";
  const std::string s = tool_layout() ? "ID_TermSpec" : "ID_Termu2";
  std::set<std::pair<std::string, std::string>> relations;
  // termy is joined twice, once for each end of a relation. The result is a set, so a pair stored
  // twice shows up once.
  for (const auto& row : db->query("SELECT g.Term, s.Term FROM relacje r JOIN termy g ON g." + id +
                                   " = r." + g + " JOIN termy s ON s." + id + " = r." + s))
    relations.emplace(row[0], row[1]);
  return relations;
}

std::string ExchangeTest::file_with(const std::string& name, const std::string& content) {
  if (folder_.empty()) {
    std::string pattern = ::testing::TempDir() + db->name() + "-XXXXXX";
    // mkdtemp replaces the X's inside pattern itself, which afterwards holds the real path.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp " + pattern);
    folder_ = pattern;
  }
  const std::string path = folder_ + "/" + name;
  std::ofstream(path, std::ios::binary) << content;
  return path;
}

void ExchangeTest::TearDown() {
  if (!folder_.empty()) std::filesystem::remove_all(folder_);
}
