#include "common/loops.h"

#include <sys/socket.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/evaluation.h"
#include "common/messages.h"
#include "common/sizes.h"
#include "common/stream_io.h"

namespace common {

namespace {

// True when readline filled the whole line buffer without reaching an LF:
// the line goes on in the next piece. stored is readline's result.
bool cut_short(const char* request, int stored) {
  return stored - 1 == LINE_SIZE - 1 && request[LINE_SIZE - 2] != '\n';
}

// Runs the request loop with buffers that live for the whole connection.
// A line too long for the buffer arrives in pieces; none of them is
// evaluated, since each holds only a part of what was sent (the tail could
// even read as a command of its own), but each gets the reply to a
// malformed request, so that the client, which sends the same pieces, still
// reads one reply per piece. Text after a NUL byte is malformed too: the
// evaluation, which reads the request as text, would not see it.
void serve(int descriptor, char* request, char* reply) {
  bool inside_long_line = false;
  for (;;) {
    int n = readline(descriptor, request, LINE_SIZE);
    if (n == 0) return;
    if (n < 0) error("str_echo: readline error");
    bool cut = cut_short(request, n);
    if (cut || inside_long_line || text_after_nul(request, n - 1)) {
      std::snprintf(reply, REPLY_SIZE, "%s", kMalformedReply);
    } else if (proc_cmd(request, reply) == CMD_QUIT) {
      return;
    }
    inside_long_line = cut;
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

// True when the server takes line, of length bytes, as quit, and so closes
// the connection instead of replying.
bool names_quit(const char* line, int length) {
  char buffers[TOKEN_COUNT][TOKEN_SIZE];
  char* const tokens[TOKEN_COUNT] = {buffers[0], buffers[1], buffers[2]};
  return !text_after_nul(line, length) && ev_cmd(line, tokens) == CMD_QUIT;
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

int str_cli(FILE* input, int descriptor) {
  char line[LINE_SIZE];
  char received[LINE_SIZE];
  int length;
  bool inside_long_line = false;
  // Sent as read, NUL bytes and the LF included: cut at a NUL, the line would
  // lose its LF, and server and client would wait for each other.
  while ((length = read_input_line(input, line, sizeof line)) > 0) {
    line[length] = '\0';
    bool cut = length == LINE_SIZE - 1 && line[length - 1] != '\n';
    bool quit = !cut && !inside_long_line && names_quit(line, length);
    inside_long_line = cut;
    if (writen(descriptor, line, length) != length) warning("str_cli: writen error on socket");
    // The server takes a last line without LF as a request only at the end
    // of the stream; without this both sides would wait for each other.
    if (line[length - 1] != '\n' && std::feof(input)) shutdown(descriptor, SHUT_WR);
    int n = readline(descriptor, received, sizeof received);
    if (n < 0) error("str_cli: readline error");
    // Whatever follows could not reach the server: stop reading it.
    if (n == 0) return quit ? CLI_QUIT : CLI_SERVER_CLOSED;
    std::fputs(received, stdout);
    std::fflush(stdout);
  }
  if (std::ferror(input)) warning("str_cli: error reading file");
  return CLI_INPUT_ENDED;
}

}  // namespace common
