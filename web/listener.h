// The service's listening socket and the open-file limit that bounds how
// many connections it can hold.
#ifndef ONTOLOGIE_WEB_LISTENER_H_
#define ONTOLOGIE_WEB_LISTENER_H_

#include <cstddef>
#include <string>

namespace web {

// A non-blocking socket listening on address (a name or a numeric
// address) and port with a backlog of backlog connections. Raises
// ontologie::Error bad_input, naming the address, when it cannot.
int open_listener(const std::string& address, int port, int backlog);

// Raises the soft limit of open files to the hard one, and returns the
// soft limit then in force.
std::size_t raise_open_file_limit();

}  // namespace web

#endif  // ONTOLOGIE_WEB_LISTENER_H_
