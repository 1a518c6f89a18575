#include "tests/support/socket_owner.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace testsupport {

namespace {

// The port of a socket address, or -1 for a family other than IPv4/IPv6.
int port_of(const sockaddr_storage& address) {
  if (address.ss_family == AF_INET) {
    return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
  }
  if (address.ss_family == AF_INET6) {
    return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
  }
  return -1;
}

// The port of an "ADDRESS:PORT" field of /proc/net/tcp (port in hex).
int port_of_field(const std::string& field) {
  size_t colon = field.rfind(':');
  if (colon == std::string::npos) return -1;
  return static_cast<int>(std::strtol(field.c_str() + colon + 1, nullptr, 16));
}

// The inode of the socket with the given local and remote ports, from the
// kernel's table of TCP sockets of one family; empty when there is none.
std::string socket_inode(const char* table, int local_port, int remote_port) {
  std::ifstream file(table);
  std::string line;
  std::getline(file, line);  // the heading
  while (std::getline(file, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
    fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >>
        timeout >> inode;
    // A socket no process holds any more (closing, TIME_WAIT) has inode 0.
    if (port_of_field(local) == local_port && port_of_field(remote) == remote_port &&
        inode != "0") {
      return inode;
    }
  }
  return {};
}

bool holds_socket(pid_t pid, const std::string& link_text) {
  std::string folder = "/proc/" + std::to_string(pid) + "/fd";
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return false;
  bool found = false;
  while (dirent* entry = readdir(dir)) {
    char target[128];
    ssize_t n = readlink((folder + "/" + entry->d_name).c_str(), target, sizeof target);
    if (n > 0 && link_text.compare(0, std::string::npos, target, static_cast<size_t>(n)) == 0) {
      found = true;
      break;
    }
  }
  closedir(dir);
  return found;
}

}  // namespace

pid_t peer_socket_holder(int fd, const std::vector<pid_t>& candidates) {
  sockaddr_storage near{}, far{};
  socklen_t near_size = sizeof near, far_size = sizeof far;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&near), &near_size) != 0 ||
      getpeername(fd, reinterpret_cast<sockaddr*>(&far), &far_size) != 0) {
    return -1;
  }
  // Seen from the far end, the ports swap places.
  const char* table = near.ss_family == AF_INET6 ? "/proc/net/tcp6" : "/proc/net/tcp";
  std::string inode = socket_inode(table, port_of(far), port_of(near));
  if (inode.empty()) return -1;
  for (pid_t pid : candidates) {
    if (holds_socket(pid, "socket:[" + inode + "]")) return pid;
  }
  return -1;
}

}  // namespace testsupport
