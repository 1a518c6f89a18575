// Which process holds the far end of a TCP connection on this host.
//
// Counting a server's children says little while others may still be
// exiting; following one connection to the child that serves it says
// exactly whether that child is still there.
#ifndef ONTOLOGIE_TESTS_SUPPORT_SOCKET_OWNER_H_
#define ONTOLOGIE_TESTS_SUPPORT_SOCKET_OWNER_H_

#include <sys/types.h>

#include <vector>

namespace testsupport {

// Among the candidates, the process that holds the other end of the
// connected socket fd (both ends on this host); -1 when none does, for
// instance because the process serving it has ended.
pid_t peer_socket_holder(int fd, const std::vector<pid_t>& candidates);

}  // namespace testsupport

#endif  // ONTOLOGIE_TESTS_SUPPORT_SOCKET_OWNER_H_
