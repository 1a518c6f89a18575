// One client's connection as the event loop keeps it: the socket, the
// bytes received and not yet served, and where it stands. The loop owns
// it; while a worker serves a request on it, the worker alone touches its
// bytes and the loop only marks its client gone.
#ifndef ONTOLOGIE_WEB_CLIENT_CONNECTION_H_
#define ONTOLOGIE_WEB_CLIENT_CONNECTION_H_

#include <chrono>
#include <list>
#include <memory>
#include <string>

#include "web/http_framing.h"
#include "web/request_watch.h"

namespace web {

struct ClientConnection {
  using Clock = std::chrono::steady_clock;
  enum class State {
    idle,       // waiting for the first byte of a request
    reading,    // a request has begun and is not whole yet
    waiting,    // whole, waiting for a worker
    serving,    // a worker answers it
    lingering,  // refused: the reply is out, the rest of the input is dropped until close
    closed,
  };

  ClientConnection(int socket, std::string ip, int port, const FramingLimits& limits)
      : fd(socket), peer_ip(std::move(ip)), peer_port(port), framer(limits) {}

  int fd;
  std::string peer_ip;
  int peer_port;
  std::string input;  // from the first byte of the next request on
  RequestFramer framer;
  std::shared_ptr<ClientWatch> client = std::make_shared<ClientWatch>();
  std::size_t served = 0;  // requests answered on the connection

  State state = State::idle;
  Clock::time_point request_start;  // the first byte of the current request
  bool continue_sent = false;
  std::size_t request_bytes = 0;  // of the whole request given to a worker
  // The loop's timer: which list it is in and where, and when it ends.
  std::list<ClientConnection*>* timers = nullptr;
  std::list<ClientConnection*>::iterator timer;
  Clock::time_point deadline;

  // The worker's answer: the connection may carry another request; or its
  // reply could not be written whole, and what is left of it in the
  // socket is to be dropped, not sent to a client too slow for it.
  bool keep = false;
  bool cut_off = false;
};

}  // namespace web

#endif  // ONTOLOGIE_WEB_CLIENT_CONNECTION_H_
