// A socket address as the numbers that logs and per-address limits use.
#ifndef ONTOLOGIE_WEB_SOCKET_ADDRESS_H_
#define ONTOLOGIE_WEB_SOCKET_ADDRESS_H_

#include <sys/socket.h>

#include <string>

namespace web {

// Sets ip and port to address's numeric host and port; leaves them as they
// were when the address cannot be told.
void numeric_address(const sockaddr_storage& address, socklen_t length, std::string& ip, int& port);

}  // namespace web

#endif  // ONTOLOGIE_WEB_SOCKET_ADDRESS_H_
