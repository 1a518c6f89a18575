// cpp-httplib's server as this service uses it: its routes and its
// processing of one request, over a stream that the event loop has filled
// with the whole request, and never its own accepting and reading of
// connections, which give each connection a thread.
#ifndef ONTOLOGIE_WEB_HTTP_SERVER_H_
#define ONTOLOGIE_WEB_HTTP_SERVER_H_

#include <httplib.h>

#include <memory>

#include "web/request_stream.h"
#include "web/request_watch.h"

namespace web {

class HttpServer : public httplib::Server {
 public:
  // A reply with status 400 is its connection's last.
  HttpServer();

  // Routes and answers the one request in stream for client, the
  // connection's last when last is. True when the connection may carry
  // another request.
  bool serve(RequestStream& stream, const std::shared_ptr<ClientWatch>& client, bool last);

  // Streamed replies (content providers) run while the listening socket
  // sock is open, and stop once this is called with -1.
  void set_listening(int sock);
};

}  // namespace web

#endif  // ONTOLOGIE_WEB_HTTP_SERVER_H_
