// Where a request on a connection ends, and whether it may be served at
// all, decided from its bytes before a worker sees it: the head (request
// line and header fields, bounded in size) and a body of exactly the
// length that Content-Length gives. The syntax is HTTP/1.1's, read
// strictly: a request that two readers could split differently (two
// lengths, a length beside a transfer coding, lines ending in LF alone) is
// how a second request hides inside the first, so such a request is
// refused and its connection closed.
#ifndef ONTOLOGIE_WEB_HTTP_FRAMING_H_
#define ONTOLOGIE_WEB_HTTP_FRAMING_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace web {

struct FramingLimits {
  std::size_t request_line = 8192;  // 414 beyond
  std::size_t head = 16384;         // request line and header fields: 431 beyond
  // The body of a request whose method sends data (POST, PUT, PATCH,
  // DELETE), and of any other, which the service reads and drops.
  std::size_t body = 64 * 1024;
  // A form's (application/x-www-form-urlencoded), which cpp-httplib will
  // not parse beyond 8 KiB.
  std::size_t form_body = 8192;
  std::size_t other_body = 4096;  // 413 beyond any of them
};

// What the bytes received so far on a connection make of its next request.
struct Framing {
  enum class Kind { incomplete, whole, refused };
  Kind kind = Kind::incomplete;
  std::size_t bytes = 0;  // whole: the request's length, head and body
  // The head is whole and valid, its body is still to come, and the client
  // waits for "100 Continue" before sending it.
  bool awaits_continue = false;
  int status = 0;      // refused: 400, 411, 413, 414, 431 or 505
  std::string reason;  // refused: what is wrong, for the reply and the log
  // From the request line once it is whole (for the log), else empty.
  std::string method;
  std::string target;
};

// Reads one request at a time from the start of a connection's buffer.
// Each call looks only at the bytes added since the last one, so a client
// sending its head a byte at a time costs no more than one sending it at
// once.
class RequestFramer {
 public:
  explicit RequestFramer(const FramingLimits& limits) : limits_(limits) {}

  // What buffer (the connection's bytes from the start of this request
  // on, which only grow between calls) holds. Once whole or refused, the
  // answer stays the same until reset.
  const Framing& read(std::string_view buffer);

  // For the next request, whose bytes start the buffer afresh.
  void reset();

 private:
  void scan(std::string_view buffer);
  void parse_head(std::string_view head);
  void refuse(int status, const std::string& reason);

  FramingLimits limits_;
  Framing framing_;
  std::size_t scanned_ = 0;                   // bytes of the head looked at
  std::size_t line_end_ = std::string::npos;  // end of the request line
  std::size_t head_bytes_ = 0;                // once the head is whole
};

}  // namespace web

#endif  // ONTOLOGIE_WEB_HTTP_FRAMING_H_
