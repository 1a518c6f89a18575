// A database server that stops answering without going away (stopped, its
// connections left open): the service says so with 503 as it does for one
// that is gone, instead of letting each request wait on it, and serves
// again by itself once the server answers. The server is the test's own,
// since stopping a shared one would stall the tests beside it.
#include <signal.h>

#include <fstream>
#include <string>
#include <thread>

#include "tests/reliability/private_database.h"
#include "tests/web/web_fixture.h"

namespace {

// Lets a stopped server go on however the test ends, so that it can be
// stopped and removed.
struct Resumed {
  pid_t pid;
  ~Resumed() { ::kill(pid, SIGCONT); }
};

TEST(StoppedDatabase, Gives503AndServesOnceItAnswersAgain) {
  REQUIRE_DATABASE();
  reliability::PrivateDatabase database;
  database.admin_sql("INSERT INTO ontologie.termy (Term) VALUES ('cat');");
  auto service = start_service(database.env(), {"--threads", "2"});
  httplib::Result before = http_get(service->port(), "/api/v1/terms/cat");
  ASSERT_TRUE(before);
  ASSERT_EQ(before->status, 200);

  std::ifstream pid_file(database.dir() + "/mysqld.pid");
  pid_t pid = 0;
  ASSERT_TRUE(pid_file >> pid);
  ASSERT_EQ(::kill(pid, SIGSTOP), 0);
  Resumed resumed{pid};
  // The kept session's worker and a new one's, a page and a search: each
  // waits for no read of its own to time out.
  for (const char* target : {"/api/v1/terms/cat", "/term/cat", "/api/v1/search?q=c",
                             "/api/v1/terms/cat", "/api/v1/stats"}) {
    SCOPED_TRACE(target);
    httplib::Result reply = http_get(service->port(), target);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 503) << reply->body;
    EXPECT_EQ(reply->get_header_value("Retry-After"), "5");
  }
  EXPECT_TRUE(service->wait_for_log("ontologie serve: the database does not answer", 5000))
      << service->log();

  ::kill(pid, SIGCONT);
  int status = 503;
  for (int tries = 0; tries < 100 && status == 503; ++tries) {
    httplib::Result reply = http_get(service->port(), "/api/v1/terms/cat");
    ASSERT_TRUE(reply);
    status = reply->status;
    if (status == 503) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_EQ(status, 200) << service->log();
}

}  // namespace
