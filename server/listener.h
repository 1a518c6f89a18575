// The listening socket of the server and its accept-and-fork loop.
#ifndef ONTOLOGIE_SERVER_LISTENER_H_
#define ONTOLOGIE_SERVER_LISTENER_H_

#include <netinet/in.h>

namespace server {

// Creates an IPv4 stream socket bound to address:port (port in host order)
// and listening with the platform's largest backlog (SOMAXCONN). Ends the process through error
// with "server: can't open stream socket" or "server: can't bind local address".
int open_listener(in_addr address, int port);

// Accepts connections for ever and serves each in a child process of its
// own, which runs str_echo and ends with status 0. When no child can be
// made, it warns "server: fork error", drops that connection, pauses
// briefly and goes on; an accept that fails for want of descriptors, buffers
// or memory warns "server: accept error", pauses and tries again. Any other failed
// accept ends the process through error with "server: accept error".
// Finished children must be collected by the caller's choice of SIGCHLD
// disposition.
[[noreturn]] void serve_forever(int listener);

}  // namespace server

#endif  // ONTOLOGIE_SERVER_LISTENER_H_
