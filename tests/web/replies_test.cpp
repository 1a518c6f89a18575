// Statuses, headers and caching of the service's replies, its Host check,
// its 503 while the database cannot serve and its recovery after, and a
// clean stop.
#include <signal.h>

#include "tests/support/files.h"
#include "tests/web/web_fixture.h"

namespace {

using testsupport::EnvOverrides;

// The fixture puts three terms and one relation into a database and starts a service on it; the
// tests then check statuses, headers, bodies and the log over HTTP. Some change the data while the
// service runs, others start a second service with options of its own. Each test runs once for
// each table layout named at the end.
class Replies : public WebTest {
 protected:
  // A fatal failure or a skip in the base SetUp only returns from that function, so it has to be
  // looked for here before the database is used.
  void SetUp() override {
    WebTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    create_tables();
    for (const char* term : {"animal", "cat", "cattle"}) add_term(term);
    // cattle stays without a relation: it is the near match for a misspelt name and the extra
    // broader term in the conditional requests.
    add_relation("animal", "cat");
    start();
  }
};

struct Case {
  const char* target;
  int status;
  const char* content_type;  // the start of the Content-Type
  // An empty string is found in every body, so it leaves the body unchecked.
  const char* shows;         // a part of the body
};

TEST_P(Replies, StatusesFollowTheFailure) {
  // The texts follow from the data: of animal, cat and cattle only cattle contains att, hence 1
  // term. In the pattern ca( the bracket stands at offset 2 and the pattern ends at offset 3,
  // which the error names.
  const Case cases[] = {
      {"/api/v1/terms/cat", 200, "application/json",
       "\"broader\":[{\"narrower\":1,\"term\":\"animal\"}]"},
      {"/api/v1/terms?limit=0", 400, "application/json",
       "limit: not a whole number from 1 to 1000"},
      {"/api/v1/terms?limit=ten", 400, "application/json", "limit: not a whole number"},
      {"/api/v1/terms?offset=-1", 400, "application/json", "offset: not a whole number"},
      {"/api/v1/search?mode=glob&q=c", 400, "application/json", "mode: one of prefix"},
      {"/api/v1/search?mode=regex&q=ca(", 400, "application/json",
       "missing closing parenthesis at offset 3"},
      {"/api/v1/terms/dog", 404, "application/json", "\"error\":\"no such term: dog\""},
      {"/api/v1/terms/cat/nothing", 404, "application/json", "no such endpoint"},
      {"/api/v1/nothing", 404, "application/json", "no such endpoint"},
      {"/", 200, "text/html", "<a href=\"/term/animal\">animal</a>"},
      {"/term/cat", 200, "text/html", "<a href=\"/term/animal\">animal</a>"},
      {"/term/caat", 404, "text/html", "no such term: caat"},
      {"/term/Catle", 404, "text/html",
       "Did you mean</h2>\n<ul class=\"terms\">\n<li><a href=\"/term/cattle\">cattle</a>"},
      {"/index?from=c", 200, "text/html", "<a href=\"/term/cattle\">cattle</a>"},
      {"/search?q=att&mode=substring", 200, "text/html", "1 term contains “att”"},
      {"/search?q=%5B&mode=regex", 400, "text/html", "missing terminating ] for character class"},
      {"/nothing", 404, "text/html", "<h1>No such page</h1>"},
      {"/nothing", 404, "text/html", "class=\"site-nav\" aria-label=\"Site\">"},
      {"/no/such/page", 404, "text/html", "role=\"search\" aria-label=\"Search the terms\""},
      {"/assets/site.css", 200, "text/css", "overflow-wrap: anywhere"},
      {"/assets/../CMakeLists.txt", 404, "text/", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    httplib::Result reply = http_get(service->port(), c.target);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, c.status) << reply->body;
    // rfind with position 0 can match only at the start, so this is a prefix test: text/html also
    // accepts text/html; charset=utf-8.
    EXPECT_EQ(reply->get_header_value("Content-Type").rfind(c.content_type, 0), 0u);
    EXPECT_NE(reply->body.find(c.shows), std::string::npos) << reply->body;
    EXPECT_NE(reply->get_header_value("Content-Security-Policy").find("script-src 'self'"),
              std::string::npos);
    EXPECT_EQ(reply->get_header_value("X-Content-Type-Options"), "nosniff");
    EXPECT_FALSE(reply->get_header_value("ETag").empty());
    EXPECT_FALSE(reply->get_header_value("Cache-Control").empty());
  }
  EXPECT_TRUE(service->wait_for_log("GET /api/v1/terms/cat 200 ", 5000)) << service->log();
}

TEST_P(Replies, ConditionalGetGivesNotModified) {
  for (const char* target : {"/api/v1/terms/cat", "/term/cat", "/assets/site.js"}) {
    SCOPED_TRACE(target);
    httplib::Result first = http_get(service->port(), target);
    ASSERT_TRUE(first);
    const std::string etag = first->get_header_value("ETag");
    httplib::Result again = http_get(service->port(), target, {{"If-None-Match", etag}});
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 304);
    EXPECT_EQ(again->body, "");
    // A second broader term for cat alters both its JSON and its page, so the old tag must no
    // longer match; the script does not depend on the data and stays at 304.
    add_relation("cattle", "cat");
    httplib::Result changed = http_get(service->port(), target, {{"If-None-Match", etag}});
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->status, std::string(target).find("assets") != std::string::npos ? 304 : 200);
    // Takes the added relation out again, so that the next target starts from the same data. The
    // id columns have different names in the two layouts.
    db->exec("DELETE FROM relacje WHERE " +
             std::string(tool_layout() ? "ID_TermGen" : "ID_Termu1") + " = (SELECT " +
             (tool_layout() ? "ID_Term" : "ID_Termu") + " FROM termy WHERE Term = 'cattle')");
  }
}

TEST_P(Replies, OnlyKnownHostNamesAreServed) {
  const std::string port = std::to_string(service->port());
  // A name counts in any letter case, with or without a port, and must match as a whole:
  // 127.0.0.1.evil.example merely begins with an allowed one.
  const std::pair<std::string, int> cases[] = {
      {"127.0.0.1:" + port, 200},      {"localhost:" + port, 200}, {"LOCALHOST", 200},
      {"[::1]:" + port, 200},          {"evil.example", 421},      {"evil.example:" + port, 421},
      {"127.0.0.1.evil.example", 421},
  };
  for (const auto& [host, status] : cases) {
    httplib::Result reply = http_get(service->port(), "/api/v1/terms", {{"Host", host}});
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, status) << host;
  }
  // The additional name is given at start, so this needs a service of its own.
  auto named = start_service(db->env(), {"--allow-host", "web.example"});
  httplib::Result reply = http_get(named->port(), "/", {{"Host", "web.example:80"}});
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 200);
}

TEST_P(Replies, UnavailableDatabaseGives503AndRecovers) {
  // A database that does not exist yet: every connection fails until it does.
  const std::string name = db->name() + "_later";
  // A copy, so that only the second service is pointed at the missing database.
  EnvOverrides env = db->env();
  env["ONTOLOGIE_DB_NAME"] = name;
  // One worker, so that every request meets the session of the one before.
  auto later = start_service(env, {"--threads", "1"});
  for (const char* target : {"/api/v1/terms/cat", "/term/cat", "/", "/api/v1/terms"}) {
    SCOPED_TRACE(target);
    httplib::Result reply = http_get(later->port(), target);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 503) << reply->body;
    EXPECT_EQ(reply->get_header_value("Retry-After"), "5");
    // What the database said is for the operator's log, not the visitor.
    EXPECT_EQ(reply->body.find(name), std::string::npos) << reply->body;
  }
  EXPECT_TRUE(later->wait_for_log(name, 5000)) << later->log();

  // Drops the database even when a failed ASSERT leaves the test early. It is set up before the
  // database is created, which IF EXISTS allows for, and is destroyed before later.
  struct Dropped {
    testsupport::TestDatabase& db;
    const std::string& name;
    ~Dropped() { db.exec("DROP DATABASE IF EXISTS " + name); }
  } dropped{*db, name};
  db->exec("CREATE DATABASE " + name);
  // A database without the tables: the service must look again, not keep
  // what it found on its first connection.
  httplib::Result empty = http_get(later->port(), "/api/v1/terms/cat");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->status, 503);
  // LIKE copies the columns of the fixture's tables, so the new database has the layout under
  // test. Only the terms are filled in; an empty relacje is enough for cat to be found.
  db->exec("CREATE TABLE " + name + ".termy LIKE termy");
  db->exec("CREATE TABLE " + name + ".relacje LIKE relacje");
  db->exec("INSERT INTO " + name + ".termy SELECT * FROM termy");
  httplib::Result reply = http_get(later->port(), "/api/v1/terms/cat");
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 200) << reply->body;
}

// The OpenAPI document as the source holds it, and a page that shows it,
// with no script but the site's own.
TEST_P(Replies, TheDescriptionIsServedAndShown) {
  EXPECT_EQ(body("/api/v1/openapi.json"),
            testsupport::read_file(testsupport::source_path("web/openapi.json")));
  std::string page = body("/api");
  for (const char* expected :
       {"<code>/api/v1/terms/{term}/ancestors</code>", "<code>/label/{name}</code>",
        "<td><code>term</code> (required)</td>", "<a href=\"/api/v1/openapi.json\">"}) {
    EXPECT_NE(page.find(expected), std::string::npos) << expected;
  }
  // Searching from one past the last hit moves on to the next tag. The 36 characters compared are
  // the whole opening tag up to its closing bracket, so another source or a further attribute
  // fails.
  std::size_t script = 0;
  while ((script = page.find("<script", script + 1)) != std::string::npos) {
    EXPECT_EQ(page.compare(script, 36, "<script src=\"/assets/site.js\" defer>"), 0)
        << page.substr(script, 80);
  }
  // animal and cattle both lack a broader term; animal is expected first.
  nlohmann::json top = get_json("/api/v1/top");
  EXPECT_EQ(top.at("terms").at(0).at("term"), "animal");
}

TEST_P(Replies, StopsCleanlyOnSigterm) {
  service->signal(SIGTERM);
  // Waiting for the exit first means the log is searched once the service has written its last
  // line.
  EXPECT_EQ(service->wait_exit(10000), 0) << service->log();
  EXPECT_NE(service->log().find("ontologie serve: stopped"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Layouts, Replies, ::testing::Values("server", "tool"), layout_name);

}  // namespace
