// The route list: how a path finds its route and its parameters, and
// which replies other sites may read.
#include "web/routes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/support/process.h"

namespace {

// Runs a real HTTP server on a thread inside the test process. Its handlers answer with their own
// name and the parameters they were given, so a reply's body tells which route a path found and
// how its segments were decoded.
class RoutesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Looking up a parameter the route lacks throws, so only those present are written. An empty
    // term is present and still shows, as term= with nothing after it.
    auto echo = [](const char* name) {
      return [name](const httplib::Request&, httplib::Response& response,
                    const web::PathParams& params) {
        std::string text = name;
        for (const char* param : {"term", "other"}) {
          try {
            text += std::string(" ") + param + "=" + params.at(param);
          } catch (const std::out_of_range&) {
          }
        }
        response.set_content(text, "text/plain");
      };
    };
    routes.get("/terms/{term}", echo("term"));
    routes.get("/terms/{term}/up", echo("up"));
    // Added after /terms/{term}, which fits the same path: the literal segment must win even so.
    routes.get("/terms/count", echo("count"));
    routes.get("/terms", echo("list"));
    routes.add("POST", "/terms", echo("added"));
    routes.add("DELETE", "/terms/{term}/up/{other}", echo("removed"));
    routes.install(server);
    port = testsupport::free_tcp_port();
    ASSERT_TRUE(server.bind_to_port("127.0.0.1", port));
    // Binding first, on the test's thread, lets a failure end SetUp before this thread exists.
    // listen_after_bind blocks until the server stops, and the wait that follows keeps requests
    // and TearDown's stop from coming before the server runs.
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  void TearDown() override {
    // stop comes first, since the thread returns only then and join would otherwise wait for ever.
    // The thread is not joinable when SetUp failed before starting it.
    server.stop();
    if (thread.joinable()) thread.join();
  }

  httplib::Client client() {
    httplib::Client c("127.0.0.1", port);
    c.set_read_timeout(10);
    return c;
  }

  web::Routes routes;
  httplib::Server server;
  std::thread thread;
  int port = 0;
};

TEST_F(RoutesTest, EveryRouteIsListedInTheOrderAdded) {
  std::vector<std::string> listed;
  for (const web::RouteEntry& entry : routes.entries()) {
    listed.push_back(entry.method + " " + entry.path);
  }
  EXPECT_EQ(listed, (std::vector<std::string>{"GET /terms/{term}", "GET /terms/{term}/up",
                                              "GET /terms/count", "GET /terms", "POST /terms",
                                              "DELETE /terms/{term}/up/{other}"}));
  // A parameter must be a whole segment. x{term} is refused as it is added, so the null handler is
  // never called.
  EXPECT_THROW(routes.get("/terms/x{term}", nullptr), std::logic_error);
}

// A parameter is one raw segment: an encoded '/' stays inside the term,
// and the segment names its term as addresses do.
TEST_F(RoutesTest, APathFindsItsRouteByItsRawSegments) {
  // The path is split while still encoded: a%2Fup is one segment and reaches /terms/{term}, where
  // decoding first would have made it /terms/a/up and found the other route. A lone ~ stands for
  // the empty term.
  const std::pair<std::string, std::string> cases[] = {
      {"/terms", "list"},
      {"/terms/count", "count"},
      {"/terms/cat", "term term=cat"},
      {"/terms/a%2Fup", "term term=a/up"},
      {"/terms/a%2Fb/up", "up term=a/b"},
      {"/terms/..~", "term term=.."},
      {"/terms/~/up", "up term="},
      {"/terms/cat/up?x=1", "up term=cat"},
  };
  auto c = client();
  for (const auto& [target, expected] : cases) {
    auto reply = c.Get(target);
    ASSERT_TRUE(reply) << target;
    EXPECT_EQ(reply->status, 200) << target;
    EXPECT_EQ(reply->body, expected) << target;
  }
  // A line break in the path fits no route, as the server's own patterns
  // have it.
  for (const char* target : {"/terms/cat/down", "/terms/cat/up/more", "/termsx", "/terms/a%0Ab"}) {
    auto reply = c.Get(target);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 404) << target;
  }
  auto removed = c.Delete("/terms/a/up/b%2Fc");
  ASSERT_TRUE(removed);
  EXPECT_EQ(removed->body, "removed term=a other=b/c");
}

// Other sites' pages may read what the service gives to anyone, and never
// the reply of a write, nor get a preflight's leave to send one.
TEST_F(RoutesTest, OnlyReadsAreOpenToOtherOrigins) {
  auto c = client();
  httplib::Headers origin = {{"Origin", "https://elsewhere.example"}};
  for (const char* method : {"GET", "HEAD"}) {
    // The second target fits no route: an error reply must be readable too.
    for (const char* target : {"/terms/cat", "/terms/cat/nothing"}) {
      httplib::Request request;
      request.method = method;
      request.path = target;
      request.headers = origin;
      auto reply = c.send(request);
      ASSERT_TRUE(reply);
      EXPECT_EQ(reply->get_header_value("Access-Control-Allow-Origin"), "*") << method << target;
    }
  }
  auto added = c.Post("/terms", origin, "term=dog", "application/x-www-form-urlencoded");
  ASSERT_TRUE(added);
  // The handler ran; what is withheld is the permission to read its reply.
  EXPECT_EQ(added->body, "added");
  EXPECT_FALSE(added->has_header("Access-Control-Allow-Origin"));
  auto removed = c.Delete("/terms/a/up/b", origin);
  ASSERT_TRUE(removed);
  EXPECT_FALSE(removed->has_header("Access-Control-Allow-Origin"));

  // Gives the allowed origin, or an empty string when the header is absent. ASSERT_TRUE cannot
  // stand here, because it returns without a value and this lambda has one to give.
  auto preflight = [&](const char* target, const char* method) {
    httplib::Headers headers = origin;
    headers.emplace("Access-Control-Request-Method", method);
    auto reply = c.Options(target, headers);
    EXPECT_TRUE(reply);
    return reply ? reply->get_header_value("Access-Control-Allow-Origin") : "";
  };
  EXPECT_EQ(preflight("/terms/cat", "GET"), "*");
  EXPECT_EQ(preflight("/terms", "POST"), "");
  EXPECT_EQ(preflight("/terms/a/up/b", "DELETE"), "");
  // No route takes PATCH, so it gets no leave either.
  EXPECT_EQ(preflight("/terms", "PATCH"), "");
}

}  // namespace
