// Readiness notification for a supervising systemd (a unit of Type=notify).
#ifndef ONTOLOGIE_SERVER_READINESS_H_
#define ONTOLOGIE_SERVER_READINESS_H_

namespace server {

// Sends READY=1 to the socket named by NOTIFY_SOCKET, so that the service
// counts as started only once the program listens: without it, a client
// started right after `systemctl start` can find nothing listening yet.
// Does nothing when NOTIFY_SOCKET is unset; returns false when the message
// cannot be sent. The variable is then removed, so that children never
// send it.
bool notify_ready();

}  // namespace server

#endif  // ONTOLOGIE_SERVER_READINESS_H_
