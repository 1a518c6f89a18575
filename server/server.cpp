// server: the knowledge base on a TCP line protocol, one child process per
// connection. Settings come from the environment, read once at start (see
// common/settings.h).
#include <netinet/in.h>
#include <sys/prctl.h>

#include <csignal>

#include "common/database.h"
#include "common/messages.h"
#include "common/settings.h"
#include "server/listener.h"
#include "server/readiness.h"
#include "settings/usage.h"

namespace {

const char kUsage[] =
    "usage: server\n"
    "Serves the knowledge base over a TCP line protocol, each connection in a\n"
    "process of its own; takes no arguments.\n"
    "Listens on ONTOLOGIE_KB_ADDRESS (default: every local address),\n"
    "port ONTOLOGIE_KB_PORT (default: 42000).\n"
    "The database: ONTOLOGIE_DB_HOST, _PORT, _SOCKET, _USER, _PASSWORD, _NAME.\n"
    "See ontologie-server(8).\n";

}  // namespace

int main(int argc, char** argv) {
  // Arguments are otherwise ignored; these two alone start nothing.
  int answered = settings::answer_help_or_version(argc, argv, "server", kUsage);
  if (answered >= 0) return answered;
  // The kernel reaps finished children when SIGCHLD is ignored: no zombies,
  // and, with no handler, no signal that could interrupt accept.
  std::signal(SIGCHLD, SIG_IGN);
  // A client that leaves before its reply makes the write fail, and the
  // child ends with "str_echo: writen error" instead of dying silently.
  std::signal(SIGPIPE, SIG_IGN);
  // The database client library sleeps a microsecond while each connection
  // is being made; the default timer slack of 50 us stretches that sleep to
  // about 60 us, paid on every command. The children inherit the setting.
  prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);

  common::DbSettings db;
  if (common::read_db_settings(&db) != 0) common::error("server: invalid ONTOLOGIE_DB_PORT");
  // Read once, here: the children inherit them through fork.
  common::use_db_settings(db);
  int port = common::read_kb_port();
  if (port < 0) common::error("server: invalid ONTOLOGIE_KB_PORT");
  in_addr address;
  if (common::read_kb_address(&address) != 0) common::error("server: invalid ONTOLOGIE_KB_ADDRESS");

  int listener = server::open_listener(address, port);
  if (!server::notify_ready()) common::warning("server: readiness notification failed");
  server::serve_forever(listener);
}
