#include "common/loops.h"

#include <sys/socket.h>

#include <cstdlib>
#include <cstring>

#include "common/evaluation.h"
#include "common/messages.h"
#include "common/sizes.h"
#include "common/stream_io.h"

namespace common {

namespace {

// Runs the request loop with buffers that live for the whole connection.
void serve(int descriptor, char* request, char* reply) {
  for (;;) {
    int n = readline(descriptor, request, LINE_SIZE);
    if (n == 0) return;
    if (n < 0) error("str_echo: readline error");
    if (proc_cmd(request, reply) == CMD_QUIT) return;
    int length = static_cast<int>(std::strlen(reply));
    if (writen(descriptor, reply, length) != length) error("str_echo: writen error");
  }
}

// Reads what fgets would (at most size - 1 bytes, up to and including an
// LF) but returns the number of bytes read, so that a NUL byte inside the
// line travels like any other byte. 0 at the end of input or on an error.
int read_input_line(FILE* input, char* line, int size) {
  int length = 0;
  while (length < size - 1) {
    int c = std::getc(input);
    if (c == EOF) break;
    line[length++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  return length;
}

}  // namespace

void str_echo(int descriptor) {
  char* request = static_cast<char*>(std::malloc(LINE_SIZE));
  char* reply = static_cast<char*>(std::malloc(REPLY_SIZE));
  if (request == nullptr || reply == nullptr) error("str_echo: not enough memory");
  serve(descriptor, request, reply);
  std::free(request);
  std::free(reply);
}

void str_cli(FILE* input, int descriptor) {
  char line[LINE_SIZE];
  char received[LINE_SIZE];
  int length;
  // Sent as read, NUL bytes and the LF included: cut at a NUL, the line would
  // lose its LF, and server and client would wait for each other.
  while ((length = read_input_line(input, line, sizeof line)) > 0) {
    if (writen(descriptor, line, length) != length) warning("str_cli: writen error on socket");
    // The server takes a last line without LF as a request only at the end
    // of the stream; without this both sides would wait for each other.
    if (line[length - 1] != '\n' && std::feof(input)) shutdown(descriptor, SHUT_WR);
    int n = readline(descriptor, received, sizeof received);
    if (n < 0) error("str_cli: readline error");
    if (n > 0) {
      std::fputs(received, stdout);
      std::fflush(stdout);
    }
  }
  if (std::ferror(input)) warning("str_cli: error reading file");
}

}  // namespace common
