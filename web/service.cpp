#include "web/service.h"

#include <malloc.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "ontologie/error.h"
#include "server/readiness.h"
#include "web/bounded_server.h"
#include "web/host_check.h"
#include "web/replies.h"
#include "web/site.h"
#include "web/text_display.h"

namespace web {

namespace {

// A slow or idle client holds a worker at most this long per read or write,
// a request's reading at most this long in all, and a kept connection this
// long between requests.
const ConnectionLimits kLimits{std::chrono::seconds(5), std::chrono::seconds(5),
                               std::chrono::seconds(5), 1000};
// Requests carry no body; a small one is tolerated and a large one refused.
const std::size_t kMaxPayloadBytes = 4096;
const std::size_t kLoggedTargetBytes = 200;
// The library listens with a short backlog; a burst of new connections
// needs a longer one.
const int kListenBacklog = 1024;
// Few arenas keep the resident size small; with too few, the workers wait
// on each other's allocations (a page makes thousands).
const int kMallocArenas = 8;

thread_local std::chrono::steady_clock::time_point request_start;

void log_request(const httplib::Request& request, const httplib::Response& response) {
  double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - request_start)
          .count();
  char time[32];
  std::snprintf(time, sizeof time, "%.1fms", ms);
  log_line(loggable(request.method, 16) + " " + loggable(request.target, kLoggedTargetBytes) + " " +
           std::to_string(response.status) + " " + time);
}

void configure(httplib::Server& server, const ServeOptions& options, const HostCheck& hosts) {
  int threads = options.threads;
  server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  server.set_tcp_nodelay(true);
  // What the replies' Keep-Alive headers announce.
  server.set_keep_alive_timeout(
      std::chrono::duration_cast<std::chrono::seconds>(kLimits.keep_alive).count());
  server.set_keep_alive_max_count(kLimits.requests_per_connection);
  server.set_payload_max_length(kMaxPayloadBytes);
  server.set_default_headers(security_headers());
  server.set_pre_routing_handler(
      [&hosts](const httplib::Request& request, httplib::Response& response) {
        request_start = std::chrono::steady_clock::now();
        if (hosts.allows(request.get_header_value("Host"))) {
          return httplib::Server::HandlerResponse::Unhandled;
        }
        response.status = 421;
        response.set_content("this service does not answer for that host name\n",
                             "text/plain; charset=utf-8");
        finish_reply(request, response);
        return httplib::Server::HandlerResponse::Handled;
      });
  server.set_logger(log_request);
  server.set_error_handler(httplib::Server::HandlerWithResponse(
      [](const httplib::Request& request, httplib::Response& response) {
        // Only the replies no route made: the routes' own errors have a body.
        if (!response.body.empty() || response.status != 404) {
          return httplib::Server::HandlerResponse::Unhandled;
        }
        if (request.path.rfind("/api/", 0) == 0) {
          json_failure(response, {404, "no such endpoint", std::nullopt});
        } else {
          response.set_content("no such page\n", "text/plain; charset=utf-8");
        }
        finish_reply(request, response);
        return httplib::Server::HandlerResponse::Handled;
      }));
}

// Waits for SIGTERM or SIGINT (blocked in every thread, so only this one
// takes them) and stops the server.
void stop_on_signal(httplib::Server& server, const sigset_t& signals) {
  int signal_number = 0;
  sigwait(&signals, &signal_number);
  server.stop();
}

}  // namespace

int serve(const ServeOptions& options) {
  // Each of many workers would otherwise get a malloc arena of its own,
  // and the pages' pictures leave each one grown.
  mallopt(M_ARENA_MAX, kMallocArenas);
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  HostCheck hosts(options.address, options.allowed_hosts);
  Site site(options.database, options.base_uri);
  BoundedServer server(kLimits);
  configure(server, options, hosts);
  Routes routes;
  add_api_routes(routes, site);
  add_page_routes(routes, site);
  routes.install(server);

  int listening = -1;
  server.set_socket_options([&listening](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    listening = sock;
  });
  if (!server.bind_to_port(options.address, options.port)) {
    throw ontologie::Error(ontologie::ErrorKind::bad_input, "cannot listen on " + options.address +
                                                                ":" + std::to_string(options.port) +
                                                                ": " + std::strerror(errno));
  }
  if (listening >= 0) ::listen(listening, kListenBacklog);
  log_line("ontologie serve: listening on http://" + hosts.origin(options.port) + "/");

  // Connections queue on the listening socket from here on, so systemd may
  // count the service as started before the workers take the first one.
  if (!server::notify_ready()) log_line("ontologie serve: readiness notification failed");
  std::thread waiter(stop_on_signal, std::ref(server), std::cref(signals));
  server.listen_after_bind();
  // The server may have stopped on its own; wake the waiter to end it.
  pthread_kill(waiter.native_handle(), SIGTERM);
  waiter.join();
  log_line("ontologie serve: stopped");
  return 0;
}

}  // namespace web
