// What each layout's own program could have stored.
#include "ontologie/exchange/storable.h"

#include <gtest/gtest.h>

namespace ontologie::exchange {
namespace {

// Asks unstorable about small documents built in memory, under the tool's rules and the server's.
// An empty list means that the layout could store the whole document. The first test looks only at
// whether the list is empty, the second at the lines and wording.
TEST(Storable, TermsByLayout) {
  struct Case {
    std::string text;
    bool tool, server;
  } cases[] = {
      {"", true, false},
      {"cat9", true, true},
      {"9", true, true},
      {"Cat", false, true},
      {std::string(60, 'a'), true, true},
      {std::string(61, 'a'), false, true},
      {std::string(78, 'A'), false, true},
      {std::string(79, 'a'), false, false},
      {"ca-t", false, false},
      {"ca t", false, false},
      {"caf\xC3\xA9", false, false},
  };
  // The lengths bracket each limit: the tool takes 60 characters but not 61, the server 78 but not
  // 79.
  for (const Case& c : cases) {
    Document doc{{{c.text, 7}}, {}, {}};
    EXPECT_EQ(unstorable(doc, tool_rules()).empty(), c.tool) << c.text;
    EXPECT_EQ(unstorable(doc, server_rules()).empty(), c.server) << c.text;
  }
}

TEST(Storable, EveryProblemIsListedByLine) {
  Document doc{{{"me", 1}, {"Bad", 4}, {"", 2}}, {{0, 0, 3}, {1, 0, 5}}, {}};
  std::vector<std::string> tool, server;
  for (const Problem& p : unstorable(doc, tool_rules()))
    tool.push_back(std::to_string(p.line) + " " + p.message);
  for (const Problem& p : unstorable(doc, server_rules()))
    server.push_back(std::to_string(p.line) + " " + p.message);
  EXPECT_EQ(tool, (std::vector<std::string>{
                      "4 term \"Bad\" holds a character other than lowercase letters and digits"}));
  EXPECT_EQ(server,
            (std::vector<std::string>{"2 term \"\" is empty", "3 relation of \"me\" to itself"}));
}

}  // namespace
}  // namespace ontologie::exchange
