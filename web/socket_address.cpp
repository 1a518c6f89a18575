/*
 * Turns a socket address into text and a port number with getnameinfo, whose numeric flags spare
 * each call a name lookup.
 */
#include "web/socket_address.h"

#include <netdb.h>

#include <cstdlib>

namespace web {

void numeric_address(const sockaddr_storage& address, socklen_t length, std::string& ip,
                     int& port) {
  char host[NI_MAXHOST];
  char service[NI_MAXSERV];
  if (getnameinfo(reinterpret_cast<const sockaddr*>(&address), length, host, sizeof host, service,
                  sizeof service, NI_NUMERICHOST | NI_NUMERICSERV) == 0) {
    ip = host;
    port = std::atoi(service);
  }
}

}  // namespace web
