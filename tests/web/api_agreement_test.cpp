// The API answers as the command line does, on the same tables: both
// layouts, with cycles, several generalisations and a self-relation.
#include <random>
#include <set>

#include "tests/web/web_fixture.h"

namespace {

using nlohmann::json;

class ApiAgreement : public WebTest {
 protected:
  // A random graph over t0..t11 with a ring t1 > t2 > t3 > t1, a term with
  // three generalisations, a self-relation; the tool's layout holds the
  // empty term too.
  void store_graph(unsigned seed) {
    std::mt19937 random(seed);
    for (int i = 0; i < 12; ++i) names.push_back("t" + std::to_string(i));
    if (tool_layout()) names.push_back("");
    create_tables();
    for (const std::string& name : names) add_term(name);
    std::set<std::pair<std::string, std::string>> relations = {
        {"t1", "t2"}, {"t2", "t3"}, {"t3", "t1"}, {"t4", "t9"}, {"t5", "t9"}, {"t6", "t9"}};
    if (tool_layout()) relations.insert({"t7", "t7"});
    std::uniform_int_distribution<std::size_t> pick(0, names.size() - 1);
    for (int i = 0; i < 10; ++i) relations.insert({names[pick(random)], names[pick(random)]});
    for (const auto& [general, specific] : relations) add_relation(general, specific);
  }

  // The CLI's output lines.
  std::vector<std::string> lines(const std::vector<std::string>& args) {
    std::vector<std::string> found;
    std::string text = output(args);
    std::size_t start = 0;
    while (start < text.size()) {
      std::size_t end = text.find('\n', start);
      found.push_back(text.substr(start, end - start));
      start = end + 1;
    }
    return found;
  }

  std::vector<std::string> names;
};

std::vector<std::string> texts(const json& list, const char* field = nullptr) {
  std::vector<std::string> found;
  for (const json& item : list) found.push_back(field ? item.at(field) : item);
  return found;
}

TEST_P(ApiAgreement, TermListingsAgree) {
  store_graph(7);
  start();
  const std::vector<std::string> all = lines({"terms"});
  json listed = get_json("/api/v1/terms?limit=1000");
  EXPECT_EQ(texts(listed.at("terms")), all);
  EXPECT_EQ(listed.at("total"), all.size());

  // The pages of a keyset walk, and of offsets, make up the same list.
  std::vector<std::string> walked;
  std::string target = "/api/v1/terms?limit=3";
  for (int page = 0; page < 20 && !target.empty(); ++page) {
    json reply = get_json(target);
    for (const std::string& text : texts(reply.at("terms"))) walked.push_back(text);
    target.clear();
    if (reply.contains("next")) {
      target = "/api/v1/terms?limit=3&after=" + url_encoded(reply["next"]["after"]) +
               "&after_id=" + std::to_string(reply["next"]["after_id"].get<long long>());
    }
  }
  EXPECT_EQ(walked, all);
  EXPECT_EQ(texts(get_json("/api/v1/terms?limit=2&offset=3").at("terms")),
            std::vector<std::string>(all.begin() + 3, all.begin() + 5));

  std::vector<std::string> with_t1;
  for (const std::string& text : all)
    if (text.rfind("t1", 0) == 0) with_t1.push_back(text);
  EXPECT_EQ(texts(get_json("/api/v1/terms?prefix=t1").at("terms")), with_t1);
  EXPECT_EQ(texts(get_json("/api/v1/search?mode=prefix&q=t1").at("terms")), with_t1);
  EXPECT_EQ(texts(get_json("/api/v1/search?mode=regex&q=%5Et1").at("terms")), with_t1);
}

TEST_P(ApiAgreement, EachTermAgrees) {
  store_graph(11);
  start();
  for (const std::string& name : names) {
    SCOPED_TRACE("term [" + name + "]");
    if (name.empty()) continue;  // no path segment names the empty term
    const std::string base = "/api/v1/terms/" + url_encoded(name);
    json term = get_json(base);
    EXPECT_EQ(term.at("term"), name);
    EXPECT_EQ(texts(term.at("broader"), "term"), lines({"broader", name}));
    EXPECT_EQ(texts(term.at("narrower"), "term"), lines({"narrower", name}));
    EXPECT_EQ(term.at("broader_count"), lines({"broader", name}).size());
    for (const json& narrower : term.at("narrower")) {
      EXPECT_EQ(narrower.at("narrower"), lines({"narrower", narrower.at("term")}).size())
          << narrower.dump();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, ApiAgreement, ::testing::Values("tool", "server"), layout_name);

}  // namespace
