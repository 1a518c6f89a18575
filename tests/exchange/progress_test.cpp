// Progress shows counts and rates when wanted, and nothing otherwise.
#include "ontologie/exchange/progress.h"

#include <gtest/gtest.h>

#include <sstream>

namespace ontologie::exchange {
namespace {

TEST(Progress, RedrawsWithCountAndRateThenEndsTheLine) {
  double now = 100;
  std::ostringstream err;
  {
    Progress progress(err, true, "terms exported", [&now] { return now; });
    now = 101;
    progress.add(1000);  // no full block of 1024 yet: the clock is not asked
    EXPECT_EQ(err.str(), "");
    progress.add(1048);  // 2048 after one second
    EXPECT_EQ(err.str(), "\rontologie: 2048 terms exported, 2048/s\x1b[K");
    now = 101.1;
    progress.add(1024);  // too soon to redraw
    EXPECT_EQ(err.str(), "\rontologie: 2048 terms exported, 2048/s\x1b[K");
    now = 102;
    progress.done();
    progress.add(5);
  }
  EXPECT_EQ(err.str(),
            "\rontologie: 2048 terms exported, 2048/s\x1b[K"
            "\rontologie: 3072 terms exported, 1536/s\x1b[K\n");
}

TEST(Progress, SaysNothingWhenNotWanted) {
  std::ostringstream err;
  double now = 0;
  {
    Progress progress(err, false, "rows", [&now] { return now += 10; });
    progress.add(1 << 20);
    progress.done();
  }
  EXPECT_EQ(err.str(), "");
}

}  // namespace
}  // namespace ontologie::exchange
