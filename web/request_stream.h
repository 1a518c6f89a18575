// One request as cpp-httplib reads it, and its reply as the library writes
// it. The request's bytes are those the event loop gathered, whole, before
// a worker was given the connection, so the library never waits on a
// client; the reply goes to the socket, short writes gathered into one
// send (a head and a short body make one packet), each send waiting a
// bounded time for the client to take some of it.
#ifndef ONTOLOGIE_WEB_REQUEST_STREAM_H_
#define ONTOLOGIE_WEB_REQUEST_STREAM_H_

#include <httplib.h>

#include <chrono>
#include <string>
#include <string_view>

#include "web/request_watch.h"

namespace web {

class RequestStream : public httplib::Stream {
 public:
  // How long a reply may take to write.
  struct WriteBounds {
    std::chrono::milliseconds each;   // for the socket to take some of a write
    std::chrono::milliseconds whole;  // for the whole reply, from the stream's making
  };

  // request: the request's bytes, head and body, which outlive the
  // stream; peer_ip, peer_port: the client's address. A write fails once
  // client says the client has gone, or past either bound.
  RequestStream(int sock, std::string_view request, const std::string& peer_ip, int peer_port,
                const ClientWatch& client, const WriteBounds& bounds);

  bool is_readable() const override { return next_ < request_.size(); }
  bool is_writable() const override;
  // Reads from the request's bytes; 0 after the last of them.
  ssize_t read(char* ptr, size_t size) override;
  ssize_t write(const char* ptr, size_t size) override;
  void get_remote_ip_and_port(std::string& ip, int& port) const override;
  void get_local_ip_and_port(std::string& ip, int& port) const override;
  socket_t socket() const override { return sock_; }

  // Sends what writes have gathered and not sent yet; false when it cannot.
  // The reply is whole only after it.
  bool flush();

  // Whether a write failed: the connection then carries no further request.
  bool write_failed() const { return write_failed_; }

 private:
  int sock_;
  std::string_view request_;
  std::size_t next_ = 0;
  std::string peer_ip_;
  int peer_port_;
  const ClientWatch& client_;
  std::chrono::milliseconds each_write_;
  std::chrono::steady_clock::time_point deadline_;
  bool write_failed_ = false;

  std::chrono::milliseconds wait() const;
  std::string gathered_;

  // Sends what the socket takes of ptr, waiting for it as write does.
  ssize_t send_some(const char* ptr, size_t size);
};

}  // namespace web

#endif  // ONTOLOGIE_WEB_REQUEST_STREAM_H_
