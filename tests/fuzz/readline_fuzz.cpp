// Fuzzes readline on a stream: the bytes of the input, lines of any length,
// go through a socket pair, and the reader takes lines until the end.
//
// Input: a size byte (below 128: the line buffer of 512 bytes; from 128 on:
// a buffer of 1 to 128 bytes), then the stream. Every line read must be the
// next bytes of the stream up to and including an LF, at most size - 1 of
// them, NUL-terminated inside the buffer; together the lines must give back
// the stream exactly, and the end of the stream must leave the buffer as it
// was.
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "common/sizes.h"
#include "common/stream_io.h"
#include "tests/fuzz/fuzz_check.h"

namespace common {

namespace {

// The most a socket pair takes before its writer would block.
constexpr std::size_t kMostStream = 64 * 1024;

// Length of the line that readline should take from the stream at position.
std::size_t next_line_length(const std::string& stream, std::size_t position, int size) {
  std::size_t most = static_cast<std::size_t>(size - 1);
  std::size_t length = 0;
  while (length < most && position + length < stream.size()) {
    if (stream[position + length++] == '\n') break;
  }
  return length;
}

bool send_all(int descriptor, const std::string& bytes) {
  return writen(descriptor, bytes.data(), static_cast<int>(bytes.size())) ==
         static_cast<int>(bytes.size());
}

void read_every_line(int descriptor, const std::string& stream, int size) {
  std::unique_ptr<char[]> buffer(new char[size]);
  std::size_t position = 0;
  // Every call takes at least one byte or ends the stream.
  for (std::size_t calls = 0; calls <= stream.size() + 1; ++calls) {
    std::memset(buffer.get(), 0x5a, static_cast<std::size_t>(size));
    int result = readline(descriptor, buffer.get(), size);
    std::size_t expected = next_line_length(stream, position, size);
    if (expected == 0) {
      FUZZ_CHECK(result == 0, "the end of the stream reads as 0");
      for (int i = 0; i < size; ++i) {
        FUZZ_CHECK(buffer[i] == 0x5a, "the end of the stream leaves the buffer untouched");
      }
      return;
    }
    FUZZ_CHECK(result > 0, "a line read returns a positive value");
    FUZZ_CHECK(std::memcmp(buffer.get(), stream.data() + position, expected) == 0,
               "a line is the next bytes of the stream");
    FUZZ_CHECK(buffer[expected] == '\0', "a line is NUL-terminated after its bytes");
    FUZZ_CHECK(expected <= LINE_SIZE - 1 || size != LINE_SIZE, "a line is at most 511 bytes");
    position += expected;
  }
  FUZZ_CHECK(false, "readline kept returning lines after the stream ended");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size - 1 > kMostStream) return 0;
  int buffer_size = data[0] < 128 ? LINE_SIZE : data[0] - 127;
  std::string stream(reinterpret_cast<const char*>(data) + 1, size - 1);

  int ends[2];
  FUZZ_CHECK(socketpair(AF_UNIX, SOCK_STREAM, 0, ends) == 0, "socketpair");
  int buffer_bytes = static_cast<int>(2 * kMostStream);
  setsockopt(ends[1], SOL_SOCKET, SO_SNDBUF, &buffer_bytes, sizeof buffer_bytes);
  FUZZ_CHECK(send_all(ends[1], stream), "writen sends the whole stream");
  shutdown(ends[1], SHUT_WR);

  if (buffer_size == 1) {
    // Room for the NUL only: nothing is taken from the stream.
    char byte = 0x5a;
    FUZZ_CHECK(readline(ends[0], &byte, 1) > 0 && byte == '\0', "size 1 stores only the NUL");
  } else {
    read_every_line(ends[0], stream, buffer_size);
  }
  close(ends[0]);
  close(ends[1]);
  return 0;
}

}  // namespace common
