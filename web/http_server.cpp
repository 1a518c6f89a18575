#include "web/http_server.h"

namespace web {

HttpServer::HttpServer() {
  // The library keeps a connection open after any reply the client does
  // not refuse; after a request this malformed nothing that follows it on
  // the connection can be trusted to start a request.
  set_post_routing_handler([](const httplib::Request&, httplib::Response& response) {
    if (response.status != 400) return;
    response.headers.erase("Keep-Alive");
    response.set_header("Connection", "close");
    if (ServedRequest* request = served_request()) request->close_after = true;
  });
}

bool HttpServer::serve(RequestStream& stream, const std::shared_ptr<ClientWatch>& client,
                       bool last) {
  ServedRequest request{client};
  Serving serving(request);
  bool closed = false;
  bool answered = process_request(stream, last, closed, [](httplib::Request&) {});
  stream.flush();
  return answered && !closed && !last && !request.close_after && !stream.write_failed();
}

void HttpServer::set_listening(int sock) {
  // The library ends a streamed reply once the socket it listens on is
  // closed, and this server listens on none of its own.
  svr_sock_ = sock < 0 ? INVALID_SOCKET : sock;
}

}  // namespace web
