// Where a request ends and whether it is refused, from its bytes alone.
#include "web/http_framing.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using web::Framing;
using web::FramingLimits;
using web::RequestFramer;

const std::string kHost = "Host: 127.0.0.1:8420\r\n";

// Checks both the verdict and the byte count, so that bytes of a following request are not taken
// into this one.
TEST(HttpFraming, EachRequestEndsWhereItsHeadAndLengthSay) {
  // The third row lacks only the last line feed of its head, and the fourth has two of its three
  // body bytes, so both stay incomplete. Equal repeated lengths, "3, 3", count as 3, and header
  // names match in lower case.
  const struct {
    std::string request;
    std::string after;  // what follows it on the connection
    bool whole;
  } cases[] = {
      {"GET /a HTTP/1.1\r\n" + kHost + "\r\n", "", true},
      {"GET /a HTTP/1.1\r\n" + kHost + "\r\n", "GET /b HTTP/1.1\r\n", true},
      {"GET /a HTTP/1.1\r\n" + kHost + "\r", "", false},
      {"POST /a HTTP/1.1\r\n" + kHost + "Content-Length: 3\r\n\r\nab", "", false},
      {"POST /a HTTP/1.1\r\n" + kHost + "Content-Length: 3\r\n\r\nabc", "GET", true},
      {"GET /a HTTP/1.0\r\n" + kHost + "Content-Length: 3, 3\r\n\r\nabc", "", true},
      {"GET /a HTTP/1.1\r\nhost: [::1]:80\r\ncontent-length: 0\r\n\r\n", "x", true},
  };
  for (const auto& c : cases) {
    RequestFramer framer{FramingLimits()};
    const Framing& framing = framer.read(c.request + c.after);
    EXPECT_EQ(framing.kind, c.whole ? Framing::Kind::whole : Framing::Kind::incomplete)
        << c.request;
    if (c.whole) {
      // The count leaves out what follows: in the row with "abc" and "GET", 67 bytes are read and
      // 64 belong to the request.
      EXPECT_EQ(framing.bytes, c.request.size()) << c.request;
    }
  }
}

TEST(HttpFraming, AmbiguousOrOversizedRequestsAreRefused) {
  using namespace std::string_literals;
  const std::string line = "POST /a HTTP/1.1\r\n";
  // The rows with status 413 carry no body, so the declared length alone must refuse them; the
  // longest exceeds 64 bits and must not wrap to a small number. The last two rows never end their
  // head, so the refusal cannot wait for its end. The s suffix keeps the bytes after the NUL in
  // the Host row, where a plain literal would stop.
  const struct {
    std::string bytes;
    int status;
  } cases[] = {
      {line + kHost + "Content-Length: 3\r\nContent-Length: 4\r\n\r\nabcd", 400},
      {line + kHost + "Content-Length: 3, 4\r\n\r\nabcd", 400},
      {line + kHost + "Content-Length: -3\r\n\r\n", 400},
      {line + kHost + "Content-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n", 400},
      {line + kHost + "Transfer-Encoding: chunked\r\n\r\n", 411},
      {line + "\r\n", 400},
      {line + "Host:\r\n\r\n", 400},
      {line + kHost + kHost + "\r\n", 400},
      {line + "Host: 127.0.0.1:8420@evil.example\r\n\r\n", 400},
      {line + "Host: 127.0.0.1\0\r\n\r\n"s, 400},
      {line + "Host: 127.0.0.1%00\r\n\r\n", 400},
      {line + "Host : 127.0.0.1\r\n\r\n", 400},
      {line + kHost + " folded\r\n\r\n", 400},
      {"POST /a HTTP/1.1\n" + kHost + "\r\n", 400},
      {"GET  /a HTTP/1.1\r\n" + kHost + "\r\n", 400},
      {"GET /a HTTP/2.0\r\n" + kHost + "\r\n", 505},
      {"GET /a\x01 HTTP/1.1\r\n" + kHost + "\r\n", 400},
      {line + kHost + "Content-Length: 65537\r\n\r\n", 413},
      {line + kHost + "Content-Type: application/x-www-form-urlencoded; charset=utf-8\r\n" +
           "Content-Length: 8193\r\n\r\n",
       413},
      {"GET /a HTTP/1.1\r\n" + kHost + "Content-Length: 4097\r\n\r\n", 413},
      {line + kHost + "Content-Length: 99999999999999999999999\r\n\r\n", 413},
      {"GET /" + std::string(9000, 'a'), 414},
      {"GET /a HTTP/1.1\r\n" + kHost + "X: " + std::string(17000, 'a'), 431},
  };
  for (const auto& c : cases) {
    RequestFramer framer{FramingLimits()};
    const Framing& framing = framer.read(c.bytes);
    // The message is cut to 120 bytes because two rows hold thousands of letters.
    EXPECT_EQ(framing.kind, Framing::Kind::refused) << c.bytes.substr(0, 120);
    EXPECT_EQ(framing.status, c.status) << c.bytes.substr(0, 120);
    EXPECT_FALSE(framing.reason.empty()) << c.bytes.substr(0, 120);
  }
}

// A head sent a byte at a time frames as the same head sent at once, and
// the framer waits for the body only once the head is known to be valid.
TEST(HttpFraming, ByteByByteAsAtOnce) {
  const std::string request =
      "PATCH /a HTTP/1.1\r\n" + kHost + "Expect: 100-continue\r\nContent-Length: 2\r\n\r\nab";
  // One framer serves the whole loop, and each read gets the request from its first byte, not just
  // the new byte.
  RequestFramer framer{FramingLimits()};
  // The body is the two bytes "ab", so this is the length of the head with its blank line.
  std::size_t head = request.size() - 2;
  // The loop stops one byte short of the whole request, so every prefix in it must be incomplete.
  for (std::size_t n = 1; n < request.size(); ++n) {
    const Framing& framing = framer.read(std::string_view(request).substr(0, n));
    ASSERT_EQ(framing.kind, Framing::Kind::incomplete) << n;
    // The flag must be false inside the head and true at its end and one byte later, when the body
    // is still short.
    EXPECT_EQ(framing.awaits_continue, n >= head) << n;
  }
  // Reading the same whole request twice must give the same answer, as no read uses up bytes.
  EXPECT_EQ(framer.read(request).kind, Framing::Kind::whole);
  EXPECT_EQ(framer.read(request).bytes, request.size());
  // After a reset the next read starts another request, so the finished one must not show through:
  // "GET" is just an unfinished head.
  framer.reset();
  EXPECT_EQ(framer.read("GET").kind, Framing::Kind::incomplete);
}

}  // namespace
