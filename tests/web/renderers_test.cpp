// The renderers: pictures drawn in child processes, each child ended and
// replaced when it fails, hangs or dies, every child reaped, the wait for
// a free one bounded in length, and the pictures drawn last kept by their
// text, within a bound.
#include "web/renderers.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <future>
#include <set>
#include <string>
#include <thread>

#include "ontologie/exchange/render.h"

namespace {

using ontologie::exchange::RenderError;
using std::chrono::milliseconds;

// A child that says which process it is, and fails, dies or hangs when
// told to.
std::string misbehave(const std::string& text) {
  if (text == "fail") throw std::runtime_error("asked to fail");
  if (text == "die") raise(SIGKILL);
  if (text == "hang") std::this_thread::sleep_for(std::chrono::seconds(60));
  if (text == "slow") std::this_thread::sleep_for(milliseconds(1500));
  char pid[16];
  std::snprintf(pid, sizeof pid, "%08d", static_cast<int>(getpid()));  // 8 bytes, whichever pid
  return pid;
}

pid_t pid_of(const std::string& reply) { return static_cast<pid_t>(std::stol(reply)); }

// A process reaped is gone; one dead but not reaped still answers kill.
bool reaped(pid_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

// Until the child is dead (a zombie, since only its parent reaps it).
void wait_dead(pid_t pid) {
  for (int i = 0; i < 500; ++i) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    std::size_t close = line.rfind(')');
    if (close == std::string::npos || line.compare(close, 3, ") Z") == 0) return;
    std::this_thread::sleep_for(milliseconds(10));
  }
}

TEST(Renderers, DrawsDotAsSvgAndSurvivesABadGraph) {
  web::Renderer renderer;
  std::string svg = renderer.draw("digraph { a -> b }", milliseconds(10000));
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  pid_t child = renderer.pid();
  EXPECT_THROW(renderer.draw("digraph { a -> ", milliseconds(10000)), RenderError);
  EXPECT_NE(renderer.draw("digraph { c }", milliseconds(10000)).find("<svg"), std::string::npos);
  EXPECT_EQ(renderer.pid(), child);
}

TEST(Renderers, AChildThatDiesHangsOrIsKilledIsReapedAndReplaced) {
  web::Renderer renderer(misbehave);
  pid_t first = pid_of(renderer.draw("who", milliseconds(5000)));
  EXPECT_EQ(first, renderer.pid());
  try {
    renderer.draw("fail", milliseconds(5000));
    ADD_FAILURE() << "a failed draw was answered";
  } catch (const RenderError& e) {
    EXPECT_STREQ(e.what(), "asked to fail");
  }
  EXPECT_EQ(pid_of(renderer.draw("who", milliseconds(5000))), first);

  EXPECT_THROW(renderer.draw("die", milliseconds(5000)), RenderError);
  EXPECT_TRUE(reaped(first));
  pid_t second = pid_of(renderer.draw("who", milliseconds(5000)));
  EXPECT_NE(second, first);

  EXPECT_THROW(renderer.draw("hang", milliseconds(200)), RenderError);
  EXPECT_TRUE(reaped(second));
  pid_t third = pid_of(renderer.draw("who", milliseconds(5000)));

  // Ended from outside between two draws: the next draw is answered.
  kill(third, SIGKILL);
  wait_dead(third);
  EXPECT_NE(pid_of(renderer.draw("who", milliseconds(5000))), third);
  EXPECT_TRUE(reaped(third));
}

TEST(Renderers, DrawSideBySideAndReapEveryChild) {
  std::set<pid_t> children;
  {
    web::Renderers renderers({2, 4, milliseconds(5000)}, misbehave);
    auto one = std::async(std::launch::async, [&] { return renderers.draw("slow"); });
    auto two = std::async(std::launch::async, [&] { return renderers.draw("slow"); });
    children = {pid_of(one.get()), pid_of(two.get())};
    EXPECT_EQ(children.size(), 2u) << "two pictures at once were drawn by one child";
  }
  for (pid_t child : children) EXPECT_TRUE(reaped(child)) << child;
}

TEST(Renderers, TheWaitForAFreeRendererIsBounded) {
  struct Case {
    std::size_t most_waiting;
    bool drawn;
  };
  const Case cases[] = {
      {0, false},  // nobody may wait: refused at once
      {1, true},   // waits for the one renderer
  };
  for (const Case& c : cases) {
    web::Renderers renderers({1, c.most_waiting, milliseconds(5000)}, misbehave);
    std::promise<void> started;
    auto busy = std::async(std::launch::async, [&] {
      started.set_value();
      return renderers.draw("slow");
    });
    started.get_future().wait();
    std::this_thread::sleep_for(milliseconds(300));  // for the slow draw to take the renderer
    bool drawn = true;
    try {
      renderers.draw("who");
    } catch (const RenderError&) {
      drawn = false;
    }
    EXPECT_EQ(drawn, c.drawn) << c.most_waiting;
    busy.get();
  }
}

// What a draw answers from the cache is what the child drew when it was
// alive: a child killed after drawing "a" and "b" is replaced, and only
// what the cache let go is drawn again, by the new child.
TEST(Renderers, TheLatestPicturesAreKeptByTheirTextWithinABound) {
  // Room for two texts of one byte with their 8-byte pictures.
  web::Renderers renderers({1, 4, milliseconds(5000), 2 * 9}, misbehave);
  std::string a = renderers.draw("a");
  std::string b = renderers.draw("b");
  EXPECT_EQ(renderers.draw("a"), a);  // now the most recently used
  EXPECT_THROW(renderers.draw("fail"), RenderError);
  EXPECT_THROW(renderers.draw("fail"), RenderError);  // a failure is not kept
  pid_t first = pid_of(a);
  kill(first, SIGKILL);
  wait_dead(first);
  std::string c = renderers.draw("c");  // b, the least recently used, goes
  EXPECT_NE(c, a);
  EXPECT_EQ(renderers.draw("a"), a);
  EXPECT_EQ(renderers.draw("c"), c);
  EXPECT_EQ(renderers.draw("b"), c) << "b was kept beyond the bound";

  web::Renderers none({1, 4, milliseconds(5000), 0}, misbehave);
  std::string drawn = none.draw("a");
  pid_t child = pid_of(drawn);
  kill(child, SIGKILL);
  wait_dead(child);
  EXPECT_NE(none.draw("a"), drawn);
}

}  // namespace
