#include "web/service.h"

#include <malloc.h>
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

#include "ontologie/error.h"
#include "ontologie/settings.h"
#include "server/readiness.h"
#include "web/api_document.h"
#include "web/canceller.h"
#include "web/change_routes.h"
#include "web/database_health.h"
#include "web/edit_routes.h"
#include "web/event_loop.h"
#include "web/gate.h"
#include "web/host_check.h"
#include "web/http_server.h"
#include "web/listener.h"
#include "web/replies.h"
#include "web/site.h"
#include "web/text_display.h"

namespace web {

namespace {

// What the replies' Keep-Alive headers announce, as the loop enforces it.
const std::chrono::seconds kKeepAlive(5);
const std::size_t kRequestsPerConnection = 1000;
// A burst of new connections waits in the kernel's queue for the loop.
const int kListenBacklog = 1024;
// Descriptors kept for all but the clients: each worker's database
// connection and those it opens beside it, the log, the loop's own.
const std::size_t kDescriptorsPerWorker = 4;
const std::size_t kDescriptorsBeside = 64;

thread_local std::chrono::steady_clock::time_point request_start;

void log_reply(const httplib::Request& request, const httplib::Response& response) {
  log_request(request.method, request.target, response.status,
              std::chrono::steady_clock::now() - request_start);
}

// What every request meets before its route: the Host check and the
// access rules.
Routes::Gate gate(const HostCheck& hosts, Access& access) {
  return [&hosts, &access](const httplib::Request& request, httplib::Response& response) {
    request_start = std::chrono::steady_clock::now();
    if (hosts.allows(request.get_header_value("Host"))) {
      return admit(access, request, response) ? httplib::Server::HandlerResponse::Handled
                                              : httplib::Server::HandlerResponse::Unhandled;
    }
    response.status = 421;
    response.set_content("this service does not answer for that host name\n",
                         "text/plain; charset=utf-8");
    finish_reply(request, response);
    return httplib::Server::HandlerResponse::Handled;
  };
}

void configure(httplib::Server& server) {
  server.set_keep_alive_timeout(kKeepAlive.count());
  server.set_keep_alive_max_count(kRequestsPerConnection);
  // The loop bounds each body by its method before a worker sees it.
  server.set_payload_max_length(FramingLimits().body);
  server.set_default_headers(security_headers());
  server.set_logger(log_reply);
  server.set_error_handler(httplib::Server::HandlerWithResponse(
      [](const httplib::Request& request, httplib::Response& response) {
        // Only the replies no route made: the routes' own errors have a body.
        if (!response.body.empty() || response.status != 404) {
          return httplib::Server::HandlerResponse::Unhandled;
        }
        if (request.path.rfind("/api/", 0) == 0) {
          json_failure(response, {404, "no such endpoint", std::nullopt});
        } else {
          missing_page(request, response);
        }
        finish_reply(request, response);
        return httplib::Server::HandlerResponse::Handled;
      }));
}

// The limits of the loop, the connections at once no more than the
// descriptors left once the workers have theirs.
LoopLimits loop_limits(const ServeOptions& options) {
  LoopLimits limits;
  limits.idle = kKeepAlive;
  limits.requests_per_connection = kRequestsPerConnection;
  limits.per_address = options.connections_per_address;
  limits.whole_reply = std::chrono::seconds(options.reply_seconds);
  std::size_t files = raise_open_file_limit();
  std::size_t kept = kDescriptorsBeside + kDescriptorsPerWorker * options.threads;
  std::size_t room = files > kept ? files - kept : 0;
  limits.connections = std::min(options.connections, room);
  if (limits.connections < options.connections) {
    log_line("ontologie serve: at most " + std::to_string(limits.connections) +
             " connections at once, not " + std::to_string(options.connections) +
             ": the open file limit is " + std::to_string(files));
  }
  return limits;
}

// Waits for SIGTERM or SIGINT (blocked in every thread, so only this one
// takes them) and stops the loop.
void stop_on_signal(EventLoop& loop, const sigset_t& signals) {
  int signal_number = 0;
  sigwait(&signals, &signal_number);
  loop.stop();
}

}  // namespace

void add_routes(Routes& routes, Site& site, Access& access) {
  add_access_routes(routes, site, access);
  add_api_routes(routes, site);
  add_page_routes(routes, site);
  add_change_routes(routes, site);
  add_api_document_routes(routes);
}

int serve(const ServeOptions& options) {
  // An arena for every four workers: a page makes thousands of allocations,
  // and with 8 arenas for 64 workers they waited on each other's locks,
  // costing a sixth of a term page's CPU time at 64 connections; each arena
  // more holds some 300 KiB more at the peak, which the bound of 64 MiB
  // for the service with its renderers does not leave room for many of.
  mallopt(M_ARENA_MAX, std::max(options.threads / 4, 8));
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  HostCheck hosts(options.address, options.allowed_hosts);
  Site site(options.database, options.base_uri);
  Access access(options.access, site);
  HttpServer server;
  configure(server);
  Routes routes;
  add_routes(routes, site, access);
  routes.install(server, gate(hosts, access));
  if (options.access.edit || options.access.login_to_read) note_missing_accounts(site);

  LoopLimits limits = loop_limits(options);
  int listening = open_listener(options.address, options.port, kListenBacklog);
  DatabaseHealth health(site.readers().options());
  std::optional<DatabaseHealth> writer_health;
  if (ontologie::separate_write_settings()) writer_health.emplace(site.writer().options());
  Canceller canceller(site.readers().options(), site.writer().options());
  EventLoop loop(listening, limits, server, static_cast<std::size_t>(options.threads));
  loop.on_client_gone(
      [&canceller](const std::shared_ptr<ClientWatch>& client) { canceller.cancel(client); });
  log_line("ontologie serve: listening on http://" + hosts.origin(options.port) + "/");

  // Connections queue on the listening socket from here on, so systemd may
  // count the service as started before the loop takes the first one.
  if (!server::notify_ready()) log_line("ontologie serve: readiness notification failed");
  std::thread waiter(stop_on_signal, std::ref(loop), std::cref(signals));
  loop.run();
  // The loop may have stopped on its own; wake the waiter to end it.
  pthread_kill(waiter.native_handle(), SIGTERM);
  waiter.join();
  log_line("ontologie serve: stopped");
  return 0;
}

}  // namespace web
