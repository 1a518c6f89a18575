// Texts kept in the arena stay where they are, whatever is kept after them.
#include "ontologie/exchange/text_arena.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace ontologie::exchange {
namespace {

TEST(TextArena, KeptTextsOutliveLaterOnes) {
  // A few blocks' worth, one text larger than a block among them.
  std::vector<std::string> texts;
  for (int round = 0; round < 2000; ++round) {
    if (round == 1000) texts.emplace_back(3 << 20, 'b');
    for (const char* text : {"", "a", "a longer text"})
      texts.push_back(text + std::to_string(round));
    texts.emplace_back(1000, char('a' + round % 26));
  }
  TextArena arena;
  std::vector<std::string_view> kept;
  for (const std::string& text : texts) kept.push_back(arena.keep(text));
  for (std::size_t i = 0; i < texts.size(); ++i) ASSERT_EQ(kept[i], texts[i]) << i;
}

}  // namespace
}  // namespace ontologie::exchange
