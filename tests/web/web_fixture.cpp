/*
 * Starts the service on a loopback port and talks to it either through an HTTP client or over bare
 * sockets, for tests that care about exact bytes and about who closes the connection. WebTest's
 * get_json goes through body, and body through http_get, which records each reply it gets; the
 * socket functions record nothing. WebTest::start has to run before body or get_json, since both
 * take the port from service. Failed checks here do not stop the test, so callers still get a
 * value back. The remaining helpers turn bytes into ASCII forms that can be put in a URL or
 * compared.
 */
#include "tests/web/web_fixture.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>

using testsupport::ServerOptions;
using testsupport::ServerProcess;

std::unique_ptr<ServerProcess> start_service(const testsupport::EnvOverrides& env,
                                             const std::vector<std::string>& arguments) {
  ServerOptions options;
  options.env = env;
  options.port = testsupport::free_tcp_port();
  options.program = testsupport::bin_path("ontologie");
  options.arguments = {"serve", "--listen", "127.0.0.1:" + std::to_string(options.port)};
  // The search is for the exact word, so a caller's own count must come as "--threads" and then
  // the number, as two arguments.
  if (std::find(arguments.begin(), arguments.end(), "--threads") == arguments.end()) {
    options.arguments.insert(options.arguments.end(), {"--threads", "4"});
  }
  options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
  auto service = std::make_unique<ServerProcess>(options);
  EXPECT_TRUE(service->running()) << service->log();
  return service;
}

namespace {

// Three bytes make 24 bits, written as four digits of 6 bits, with = for digits that have no byte
// behind them. "M" is 0x4D, shifted to 0x4D0000: digits 19 and 16, so "TQ==".
std::string base64(const std::string& bytes) {
  static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    // Without the cast, a byte from 0x80 up could be negative where char is signed, and its sign
    // bits would spoil the other bytes' bits.
    unsigned value = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) value |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) value |= static_cast<unsigned char>(bytes[i + 2]);
    out += digits[(value >> 18) & 63];
    out += digits[(value >> 12) & 63];
    out += i + 1 < bytes.size() ? digits[(value >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? digits[value & 63] : '=';
  }
  return out;
}

}  // namespace

// The first reply of a run starts the file afresh, so that no reply of an
// earlier run counts.
void record_reply(const std::string& method, const std::string& target,
                  const httplib::Response& reply) {
  static std::mutex mutex;
  static bool started = false;
  const char* path = std::getenv("ONTOLOGIE_TEST_REPLY_LOG");
  if (path == nullptr || *path == '\0') return;
  // The lock covers both the started flag and the write, so replies recorded from several threads
  // stay whole lines and only the first one empties the file.
  std::lock_guard<std::mutex> lock(mutex);
  std::ofstream log(path, started ? std::ios::app : std::ios::trunc);
  started = true;
  // The body goes in as base64 because a JSON string must be UTF-8 and a reply may hold other
  // bytes.
  nlohmann::json line = {{"method", method},
                         {"target", target},
                         {"status", reply.status},
                         {"content_type", reply.get_header_value("Content-Type")},
                         {"body_base64", base64(reply.body)}};
  // A target can hold stray bytes too; by default dump throws on them, while this handler writes a
  // replacement character.
  log << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
  EXPECT_TRUE(log.good()) << "cannot record the reply in " << path;
}

httplib::Result http_get(int port, const std::string& target, httplib::Headers headers) {
  httplib::Client client("127.0.0.1", port);
  client.set_connection_timeout(10);
  client.set_read_timeout(30);
  // A Host given by the test is kept, so a test can send one that the service should refuse.
  if (headers.find("Host") == headers.end()) headers.emplace("Host", "127.0.0.1");
  httplib::Result result = client.Get(target, headers);
  // Only a missing reply fails here; any status counts as a reply. The result may be empty, so
  // callers test it before they read it.
  EXPECT_TRUE(result) << target << ": " << httplib::to_string(result.error());
  if (result) record_reply("GET", target, *result);
  return result;
}

int connect_raw(int port) {
  // Close-on-exec keeps the socket out of programs the test starts; a copy held there would keep
  // the connection open after the test closes it. The caller owns the descriptor returned.
  int sock = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(sock);
    return -1;
  }
  return sock;
}

bool closed_by_server(int sock) {
  char buffer[4096];
  for (;;) {
    ssize_t got = ::recv(sock, buffer, sizeof buffer, MSG_DONTWAIT);
    if (got > 0) continue;
    // Zero means the peer ended the stream. EAGAIN or EWOULDBLOCK means it is open with nothing to
    // read; another error, such as a reset, counts as closed.
    return got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
  }
}

std::string exchange(int port, const std::string& bytes, int wait_ms, bool* closed) {
  int sock = connect_raw(port);
  EXPECT_GE(sock, 0);
  std::string received;
  bool ended = false;
  // MSG_NOSIGNAL turns a send on a broken connection into an error, where SIGPIPE would end the
  // whole test program.
  if (sock >= 0 && ::send(sock, bytes.data(), bytes.size(), MSG_NOSIGNAL) >= 0) {
    for (;;) {
      pollfd entry{sock, POLLIN, 0};
      // The wait starts anew after each block, so wait_ms bounds the silence and not the whole
      // exchange. Running out of time leaves ended false.
      if (::poll(&entry, 1, wait_ms) <= 0) break;
      char block[65536];
      ssize_t got = ::recv(sock, block, sizeof block, 0);
      if (got <= 0) {
        ended = true;
        break;
      }
      received.append(block, static_cast<std::size_t>(got));
    }
  }
  if (sock >= 0) ::close(sock);
  if (closed != nullptr) *closed = ended;
  return received;
}

// On a second call the new service is started before the assignment drops the old one.
void WebTest::start() { service = start_service(db->env()); }

std::string WebTest::body(const std::string& target) {
  httplib::Result result = http_get(service->port(), target);
  if (!result) return "";
  EXPECT_EQ(result->status, 200) << target << "\n" << result->body;
  return result->body;
}

nlohmann::json WebTest::get_json(const std::string& target) {
  std::string text = body(target);
  // With false as the last argument, bad JSON gives a discarded value instead of an exception, so
  // the check below can show the text.
  nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
  EXPECT_FALSE(parsed.is_discarded()) << target << ": " << text;
  return parsed;
}

std::string url_encoded(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      // Room for the percent sign, two digits and the closing NUL: byte 0xE9 becomes "%E9".
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

std::string lower_hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// Object keys are not collected, and equal strings merge into one entry. The hex form keeps each
// string on one output line even if it contains a newline, and an empty string comes back as an
// empty entry. The script decodes the document as strict UTF-8, so a raw stray byte makes it fail
// and the status check reports it.
std::set<std::string> json_strings_hex(const std::string& document) {
  const char* script =
      "import json, sys\n"
      "def walk(v):\n"
      "    if isinstance(v, dict): [walk(x) for x in v.values()]\n"
      "    elif isinstance(v, list): [walk(x) for x in v]\n"
      "    elif isinstance(v, str): print(v.encode('utf-8', 'surrogateescape').hex())\n"
      "walk(json.loads(sys.stdin.buffer.read().decode('utf-8')))\n";
  testsupport::ProcessResult r =
      testsupport::run_program({"/usr/bin/python3", "-c", script}, document);
  EXPECT_EQ(r.status, 0) << r.err << document;
  std::set<std::string> found;
  std::size_t start = 0;
  for (std::size_t end; (end = r.out.find('\n', start)) != std::string::npos; start = end + 1)
    found.insert(r.out.substr(start, end - start));
  return found;
}
