// The server's readiness notification to a supervising systemd: READY=1 on
// the datagram socket that NOTIFY_SOCKET names, sent only once the port
// accepts connections.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "tests/support/notify_socket.h"
#include "tests/support/process.h"
#include "tests/support/server_process.h"

namespace {

using testsupport::NotifySocket;
using testsupport::ServerOptions;
using testsupport::ServerProcess;

// With wait_until_ready off, the test learns of readiness from the datagram alone and can check
// what holds at that very moment.
ServerOptions notifying_to(const std::string& name) {
  ServerOptions options;
  options.env = {{"NOTIFY_SOCKET", name}};
  options.wait_until_ready = false;
  return options;
}

TEST(Readiness, SentOnceTheServerListens) {
  std::string tag = std::to_string(getpid());
  // One socket is a path in the file system, the other an abstract one, which systemd writes with
  // a leading "@". The process id keeps runs at the same time apart.
  for (const std::string& name : {"/tmp/ontologie-notify-" + tag, "@ontologie-notify-" + tag}) {
    SCOPED_TRACE(name);
    // Bound before the server starts, so that the datagram has somewhere to arrive.
    NotifySocket notify(name);
    ASSERT_TRUE(notify.bound());
    ServerProcess server(notifying_to(name));
    EXPECT_EQ("READY=1", notify.receive(10000)) << server.log();
    // One attempt without a retry: a server that notified before it listened would be refused
    // here.
    int connection = testsupport::connect_to("127.0.0.1", server.port());
    EXPECT_GE(connection, 0) << "nothing listens when READY=1 arrives";
    if (connection >= 0) close(connection);
    EXPECT_EQ("", notify.receive(200)) << "a second notification";
  }
}

TEST(Readiness, AFailedNotificationIsReportedAndTheServerGoesOn) {
  ServerOptions options;
  // The folder does not exist, so nothing can be bound to this name and the send fails.
  options.env = {{"NOTIFY_SOCKET", "/nonexistent/notify"}};
  ServerProcess server(options);
  ASSERT_TRUE(server.running()) << server.log();
  EXPECT_TRUE(server.wait_for_log("server: readiness notification failed\n", 5000)) << server.log();
}

}  // namespace
