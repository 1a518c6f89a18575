// `ontologie serve`: the web service over the query library, its JSON API
// under /api/v1/ and its pages; read-only unless started with --edit.
#ifndef ONTOLOGIE_WEB_SERVICE_H_
#define ONTOLOGIE_WEB_SERVICE_H_

#include <cstddef>
#include <string>
#include <vector>

#include "ontologie/session.h"
#include "web/access.h"
#include "web/routes.h"
#include "web/site.h"

namespace web {

struct ServeOptions {
  std::string address = "127.0.0.1";  // where to listen; loopback unless told
  int port = 8420;
  // Workers, each with a database connection, serving one whole request at a time.
  int threads = 64;
  std::size_t connections = 10000;             // client connections open at once
  std::size_t connections_per_address = 1000;  // of those, from one client address
  int reply_seconds = 120;                     // for writing a whole reply
  std::vector<std::string> allowed_hosts;      // Host header values accepted besides the defaults
  std::string base_uri;  // the terms' IRIs are this and their segment; empty: from the Host
  ontologie::SessionOptions database;
  AccessOptions access;  // editing, signing in, the trusted proxy
};

// Every route of the service, as serve installs them: the edit routes too
// where the access options call for them. A new route needs its entry in
// web/openapi.json too.
void add_routes(Routes& routes, Site& site, Access& access);

// Listens and serves until SIGTERM or SIGINT, logging one line per request
// to standard error. Returns 0 after a clean stop; raises
// ontologie::Error bad_input when it cannot listen.
int serve(const ServeOptions& options);

}  // namespace web

#endif  // ONTOLOGIE_WEB_SERVICE_H_
