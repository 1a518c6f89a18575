// client: relays standard input to a knowledge-base server, given by its
// IPv4 address, and prints the replies. The port is ONTOLOGIE_KB_PORT.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>

#include "common/loops.h"
#include "common/messages.h"
#include "common/settings.h"
#include "settings/usage.h"

namespace {

const char kUsage[] =
    "usage: client ip_address\n"
    "Sends each line of standard input to the knowledge-base server at that\n"
    "IPv4 address, on port ONTOLOGIE_KB_PORT (42000), and prints each reply.\n"
    "See ontologie-client(1).\n";

}  // namespace

int main(int argc, char** argv) {
  // No address is spelled so: these two alone connect to nothing.
  int answered = settings::answer_help_or_version(argc, argv, "client", kUsage);
  if (answered >= 0) return answered;
  // A write to a connection that the server has closed, or to an output
  // that is gone, fails instead of ending the client without a word.
  std::signal(SIGPIPE, SIG_IGN);
  if (argc != 2) common::error("usage: client ip_address");
  int port = common::read_kb_port();
  if (port < 0) common::error("client: invalid ONTOLOGIE_KB_PORT");

  int connection = socket(AF_INET, SOCK_STREAM, 0);
  if (connection < 0) common::error("client: can't open stream socket");
  sockaddr_in server;
  std::memset(&server, 0, sizeof server);
  server.sin_family = AF_INET;
  // An unreadable address becomes 255.255.255.255, which connect refuses.
  server.sin_addr.s_addr = inet_addr(argv[1]);
  server.sin_port = htons(static_cast<uint16_t>(port));
  if (connect(connection, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0) {
    common::error("client: can't connect to server");
  }

  int end = common::str_cli(stdin, connection);
  close(connection);
  if (end == common::CLI_SERVER_CLOSED) common::error("client: the server closed the connection");
  return 0;
}
