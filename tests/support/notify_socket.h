// A datagram socket such as systemd's NOTIFY_SOCKET, for tests of the
// readiness notification.
#ifndef ONTOLOGIE_TESTS_SUPPORT_NOTIFY_SOCKET_H_
#define ONTOLOGIE_TESTS_SUPPORT_NOTIFY_SOCKET_H_

#include <string>

namespace testsupport {

// A datagram socket bound to name: a path, or after '@' an abstract name.
class NotifySocket {
 public:
  explicit NotifySocket(const std::string& name);
  ~NotifySocket();
  NotifySocket(const NotifySocket&) = delete;
  NotifySocket& operator=(const NotifySocket&) = delete;
  bool bound() const { return bound_; }
  // The next datagram, or "" when none comes within timeout_ms.
  std::string receive(int timeout_ms);

 private:
  std::string name_;
  int fd_ = -1;
  bool bound_ = false;
};

}  // namespace testsupport

#endif  // ONTOLOGIE_TESTS_SUPPORT_NOTIFY_SOCKET_H_
