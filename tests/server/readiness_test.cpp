// The server's readiness notification to a supervising systemd: READY=1 on
// the datagram socket that NOTIFY_SOCKET names, sent only once the port
// accepts connections.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "tests/support/process.h"
#include "tests/support/server_process.h"

namespace {

using testsupport::ServerOptions;
using testsupport::ServerProcess;

// A datagram socket bound to name: a path, or after '@' an abstract name.
class NotifySocket {
 public:
  explicit NotifySocket(const std::string& name) : name_(name) {
    fd_ = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un address;
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", name.c_str());
    if (name[0] == '@') address.sun_path[0] = '\0';
    socklen_t size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size());
    bound_ = fd_ >= 0 && bind(fd_, reinterpret_cast<sockaddr*>(&address), size) == 0;
  }
  ~NotifySocket() {
    if (fd_ >= 0) close(fd_);
    if (name_[0] == '/') unlink(name_.c_str());
  }
  bool bound() const { return bound_; }
  // The next datagram, or "" when none comes within timeout_ms.
  std::string receive(int timeout_ms) {
    pollfd ready = {fd_, POLLIN, 0};
    if (poll(&ready, 1, timeout_ms) != 1) return "";
    char buffer[256];
    ssize_t length = recv(fd_, buffer, sizeof buffer, 0);
    return length > 0 ? std::string(buffer, static_cast<size_t>(length)) : "";
  }

 private:
  std::string name_;
  int fd_ = -1;
  bool bound_ = false;
};

ServerOptions notifying_to(const std::string& name) {
  ServerOptions options;
  options.env = {{"NOTIFY_SOCKET", name}};
  options.wait_until_ready = false;
  return options;
}

TEST(Readiness, SentOnceTheServerListens) {
  std::string tag = std::to_string(getpid());
  for (const std::string& name : {"/tmp/ontologie-notify-" + tag, "@ontologie-notify-" + tag}) {
    SCOPED_TRACE(name);
    NotifySocket notify(name);
    ASSERT_TRUE(notify.bound());
    ServerProcess server(notifying_to(name));
    EXPECT_EQ("READY=1", notify.receive(10000)) << server.log();
    int connection = testsupport::connect_to("127.0.0.1", server.port());
    EXPECT_GE(connection, 0) << "nothing listens when READY=1 arrives";
    if (connection >= 0) close(connection);
    EXPECT_EQ("", notify.receive(200)) << "a second notification";
  }
}

TEST(Readiness, AFailedNotificationIsReportedAndTheServerGoesOn) {
  ServerOptions options;
  options.env = {{"NOTIFY_SOCKET", "/nonexistent/notify"}};
  ServerProcess server(options);
  ASSERT_TRUE(server.running()) << server.log();
  EXPECT_TRUE(server.wait_for_log("server: readiness notification failed\n", 5000)) << server.log();
}

}  // namespace
