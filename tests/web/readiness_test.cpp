// The service's readiness notification to a supervising systemd: READY=1
// once the port accepts connections, and a failed one logged, not fatal.
#include <unistd.h>

#include "tests/support/notify_socket.h"
#include "tests/web/web_fixture.h"

namespace {

using testsupport::NotifySocket;
using testsupport::ServerOptions;
using testsupport::ServerProcess;

// The tests start the service through notifying_to, which adds NOTIFY_SOCKET to the database's
// environment and lets the caller choose whether to wait for readiness. The tables are filled
// first, so the term listing has something to answer with.
class Readiness : public WebTest {
 protected:
  void SetUp() override {
    WebTest::SetUp();
    // A fatal failure or skip in the base SetUp returns only from that function, so it must be
    // tested before the database is used.
    if (HasFatalFailure() || IsSkipped()) return;
    create_tables();
    add_term("animal");
  }

  // The service on the test's database with NOTIFY_SOCKET set to name.
  std::unique_ptr<ServerProcess> notifying_to(const std::string& name, bool wait) {
    ServerOptions options;
    options.env = db->env();
    options.env["NOTIFY_SOCKET"] = name;
    options.port = testsupport::free_tcp_port();
    options.program = testsupport::bin_path("ontologie");
    options.arguments = {"serve", "--listen", "127.0.0.1:" + std::to_string(options.port),
                         "--threads", "2"};
    options.wait_until_ready = wait;
    return std::make_unique<ServerProcess>(options);
  }
};

TEST_P(Readiness, SentOnceTheServiceListens) {
  // The process id keeps test runs at the same time apart. The socket is bound before the service
  // starts, or the notification would find no receiver.
  const std::string name = "@ontologie-web-notify-" + std::to_string(getpid());
  NotifySocket notify(name);
  ASSERT_TRUE(notify.bound());
  // No waiting here, so that READY=1 itself is the signal under test and the request after it
  // shows whether the port already answers.
  service = notifying_to(name, false);
  EXPECT_EQ("READY=1", notify.receive(10000)) << service->log();
  httplib::Result reply = http_get(service->port(), "/api/v1/terms");
  EXPECT_TRUE(reply && reply->status == 200) << "nothing serves when READY=1 arrives";
  EXPECT_EQ("", notify.receive(200)) << "a second notification";
}

TEST_P(Readiness, AFailedNotificationIsLoggedAndTheServiceGoesOn) {
  // Nothing can be received at this path, so readiness is waited for in the ordinary way.
  service = notifying_to("/nonexistent/notify", true);
  ASSERT_TRUE(service->running()) << service->log();
  EXPECT_TRUE(service->wait_for_log("ontologie serve: readiness notification failed\n", 5000))
      << service->log();
  EXPECT_FALSE(body("/api/v1/terms").empty());
}

INSTANTIATE_TEST_SUITE_P(Layouts, Readiness, ::testing::Values("tool"), layout_name);

}  // namespace
