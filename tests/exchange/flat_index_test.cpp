// The readers' hash tables keep every text and key once, through growth.
#include "ontologie/exchange/flat_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ontologie::exchange {
namespace {

// Room reserved before any text, midway, or never: growth and reservation
// both move every slot.
const int kReserveAt[] = {-1, 0, 2500};

// The index is handed a callback from position to text, and the texts themselves stay in the
// vector. A new text is appended only after find_or_add has returned, so the position just offered
// has no text behind it during the call.
TEST(FlatIndex, TextsKeepTheirFirstPositionThroughGrowth) {
  for (int reserve_at : kReserveAt) {
    std::vector<std::string> texts;
    auto text_of = [&texts](std::size_t i) { return std::string_view(texts[i]); };
    FlatTextIndex<decltype(text_of)> index(text_of);
    for (int round = 0; round < 2; ++round)
      for (int i = 0; i < 5000; ++i) {
        if (round == 0 && i == reserve_at) index.reserve(5000);
        std::string text = i == 0 ? "" : "t" + std::to_string(i);
        // In the second round texts.size() stays 5000, so a text taken for new would come back as
        // 5000 and not as its first position i.
        std::size_t position = index.find_or_add(text, texts.size());
        if (round == 0) {
          ASSERT_EQ(position, texts.size()) << text << " reserved at " << reserve_at;
          texts.push_back(text);
        } else {
          ASSERT_EQ(position, std::size_t(i)) << text << " reserved at " << reserve_at;
        }
      }
  }
}

TEST(FlatIndex, KeysAreNewOnlyOnce) {
  for (int reserve_at : kReserveAt) {
    FlatKeySet keys;
    for (std::uint64_t k = 0; k < 5000; ++k) {
      if (int(k) == reserve_at) keys.reserve(5000);
      // The upper half of a key is k and the lower half k * 7 % 13: k = 2 gives 2 << 32 | 1.
      ASSERT_TRUE(keys.insert(k << 32 | (k * 7 % 13))) << k << " reserved at " << reserve_at;
    }
    for (std::uint64_t k = 0; k < 5000; ++k)
      ASSERT_FALSE(keys.insert(k << 32 | (k * 7 % 13))) << k << " reserved at " << reserve_at;
    EXPECT_TRUE(keys.insert(5000ull << 32));
  }
}

}  // namespace
}  // namespace ontologie::exchange
