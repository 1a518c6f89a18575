// The listening socket of the server and its accept-and-fork loop.
#ifndef ONTOLOGIE_SERVER_LISTENER_H_
#define ONTOLOGIE_SERVER_LISTENER_H_

#include <netinet/in.h>

#include <chrono>

namespace server {

// How long a reply may wait for its client to take it. A client that sends
// requests and never reads the replies fills the socket's buffers, and the
// next reply's write would wait for ever, holding the child; one that
// sends nothing is only waited for, however long.
inline constexpr std::chrono::milliseconds kReplyWait = std::chrono::seconds(60);

// What a child does with its connection: runs str_echo on it, with every
// write bounded by reply_wait. A write that could not go on for that long
// fails, and str_echo ends the child with "str_echo: writen error".
// Reading is not bounded: a person idling at a client prompt keeps the
// connection.
void serve_connection(int connection, std::chrono::milliseconds reply_wait = kReplyWait);

// Creates an IPv4 stream socket bound to address:port (port in host order)
// and listening with the platform's largest backlog (SOMAXCONN). Ends the process through error
// with "server: can't open stream socket" or "server: can't bind local address".
int open_listener(in_addr address, int port);

// Accepts connections for ever and serves each in a child process of its
// own, which runs serve_connection and ends with status 0. When no child can be
// made, it warns "server: fork error", drops that connection, pauses
// briefly and goes on; an accept that fails for want of descriptors, buffers
// or memory warns "server: accept error", pauses and tries again. Any other failed
// accept ends the process through error with "server: accept error".
// Finished children must be collected by the caller's choice of SIGCHLD
// disposition.
[[noreturn]] void serve_forever(int listener);

}  // namespace server

#endif  // ONTOLOGIE_SERVER_LISTENER_H_
