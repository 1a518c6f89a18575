// Where a sign-in returns to: a path of this site only, so that a link to
// the sign-in page cannot send the visitor on to another site.
#include "web/gate.h"

#include <gtest/gtest.h>

namespace {

TEST(SafeReturn, OnlyAPathOfThisSite) {
  const std::pair<const char*, const char*> cases[] = {
      {"/term/cat", "/term/cat"},
      {"/", "/"},
      {"/search?q=a&mode=prefix", "/search?q=a&mode=prefix"},
      {"", "/"},
      {"term/cat", "/"},
      {"//evil.example/", "/"},
      {"/\\evil.example", "/"},
      {"https://evil.example/", "/"},
      {"javascript:alert(1)", "/"},
      {"/term/cat\r\nSet-Cookie: x=1", "/"},
  };
  for (const auto& [given, kept] : cases) EXPECT_EQ(web::safe_return(given), kept) << given;
}

}  // namespace
