// serve: the web service over the same queries as the other commands.
#include <memory>

#include "accounts/passwords.h"
#include "cli/commands.h"
#include "ontologie/error.h"
#include "ontologie/queries.h"
#include "web/service.h"

namespace ontologie::cli {

namespace {

// "ADDRESS:PORT", the address possibly an IPv6 one in brackets.
void parse_listen(const std::string& text, web::ServeOptions& options) {
  // The last colon separates the port, so the colons of an IPv6 address stay in the address:
  // "[::1]:8420" splits at index 5 into "[::1]" and "8420". A colon at the very end is refused
  // here, so port is not empty below.
  std::size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon + 1 == text.size()) {
    throw Error(ErrorKind::bad_input, "serve: --listen: ADDRESS:PORT expected, not " + text);
  }
  std::string address = text.substr(0, colon);
  // The brackets only mark off the address: "[::1]" becomes "::1". "[]" becomes empty and is
  // refused below.
  if (address.size() >= 2 && address.front() == '[' && address.back() == ']') {
    address = address.substr(1, address.size() - 2);
  }
  std::string port = text.substr(colon + 1);
  // The order matters: std::stoi throws on text without a number or on one too large for an int,
  // so it runs only once port is known to be one to five digits. "99999" gets that far and fails
  // the limit; "65535" is the highest accepted.
  if (address.empty() || port.find_first_not_of("0123456789") != std::string::npos ||
      port.size() > 5 || std::stoi(port) > 65535) {
    throw Error(ErrorKind::bad_input, "serve: --listen: ADDRESS:PORT expected, not " + text);
  }
  // options is written only after all the checks, so a refused text leaves it as it was.
  options.address = address;
  options.port = std::stoi(port);
}

// These values are the defaults shown in the help, captured as each option is added. The default
// address is loopback, so other machines can connect only when --listen names another one. With
// 10000 connections in all and 1000 per address, ten addresses at their limit use up the total.
struct ServeArguments {
  std::string listen = "127.0.0.1:8420";
  int threads = 64;
  std::size_t connections = 10000;
  std::size_t per_address = 1000;
  int reply_seconds = 120;
  std::vector<std::string> hosts;
  std::string base_uri;
  web::AccessOptions access;
};

// Checks a rule between two options, which the parser's checks of single options do not cover, and
// fills in password_cost. It must therefore run before access is copied into ServeOptions. A bad
// cost setting in the environment ends the command here, before the service starts.
void check_access(web::AccessOptions& access) {
  if (!access.user_header.empty() && access.trusted_proxies.empty()) {
    throw Error(ErrorKind::bad_input,
                "serve: --user-header needs --trusted-proxy: the header counts only from the "
                "proxy's addresses");
  }
  try {
    access.password_cost = accounts::password_cost_from_environment();
  } catch (const std::invalid_argument& error) {
    throw Error(ErrorKind::bad_input, std::string("serve: ") + error.what());
  }
}

}  // namespace

CommandAction add_serve(CLI::App& command) {
  auto arguments = std::make_shared<ServeArguments>();
  command.add_option("--listen", arguments->listen, "address and port to listen on")
      ->type_name("ADDRESS:PORT")
      ->capture_default_str();
  command.add_option("--threads", arguments->threads, "worker threads, one per request in hand")
      ->check(CLI::Range(1, 1024))
      ->capture_default_str();
  command.add_option("--connections", arguments->connections, "client connections open at once")
      ->check(CLI::Range(1, 1000000))
      ->capture_default_str();
  command
      .add_option("--connections-per-address", arguments->per_address,
                  "client connections open at once from one address")
      ->check(CLI::Range(1, 1000000))
      ->capture_default_str();
  command
      .add_option("--reply-seconds", arguments->reply_seconds,
                  "seconds a reply (an export's too) may take to reach its client")
      ->check(CLI::Range(1, 86400))
      ->capture_default_str();
  command
      .add_option("--allow-host", arguments->hosts,
                  "a further name the service may be reached by (Host header)")
      ->type_name("NAME");
  command
      .add_option("--base-uri", arguments->base_uri,
                  "the terms' IRIs are this followed by the encoded term (default: "
                  "http://HOST/term/, HOST as each request names it)")
      ->type_name("URI");
  command.add_flag("--edit", arguments->access.edit,
                   "let signed-in editors change the ontology (pages and API)");
  command.add_flag("--login-to-read", arguments->access.login_to_read,
                   "let only signed-in users read");
  command
      .add_option("--user-header", arguments->access.user_header,
                  "a header naming the user, set by a reverse proxy that signs people in")
      ->type_name("NAME");
  command
      .add_option("--trusted-proxy", arguments->access.trusted_proxies,
                  "an address whose X-Forwarded-* headers and user header are believed")
      ->type_name("ADDRESS");
  return [arguments](Context& ctx) {
    // Without a base, the IRIs follow the host that each request names, so there is nothing to
    // check.
    if (!arguments->base_uri.empty()) check_base(arguments->base_uri, "serve: --base-uri");
    web::ServeOptions options;
    check_access(arguments->access);
    options.access = arguments->access;
    parse_listen(arguments->listen, options);
    options.threads = arguments->threads;
    options.connections = arguments->connections;
    options.connections_per_address = arguments->per_address;
    options.reply_seconds = arguments->reply_seconds;
    options.allowed_hosts = arguments->hosts;
    options.base_uri = arguments->base_uri;
    // The service is handed the options for the database and layout, not the ctx.db() that other
    // commands work on.
    options.database = {ctx.options().database, ctx.options().layout, "ontologie serve"};
    return web::serve(options);
  };
}

}  // namespace ontologie::cli
