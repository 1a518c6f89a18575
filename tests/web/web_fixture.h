// Runs the real `ontologie serve` on a database of the test's own, whose
// tables have the layout the test names, and asks it over HTTP.
#ifndef ONTOLOGIE_TESTS_WEB_WEB_FIXTURE_H_
#define ONTOLOGIE_TESTS_WEB_WEB_FIXTURE_H_

#include <httplib.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "tests/ontologie/fixture.h"
#include "tests/support/server_process.h"

// Starts `ontologie serve` on a free port with env and the arguments
// given after serve's own --listen (and --threads 4 unless they give
// another); returns once it accepts connections.
std::unique_ptr<testsupport::ServerProcess> start_service(
    const testsupport::EnvOverrides& env, const std::vector<std::string>& arguments = {});

// Writes the reply to method target as one JSON line to the file that
// ONTOLOGIE_TEST_REPLY_LOG names, if any, for the check against the
// OpenAPI document (tests/openapi).
void record_reply(const std::string& method, const std::string& target,
                  const httplib::Response& reply);

// One GET to the service on port, with the headers given (a Host of
// 127.0.0.1 unless they name one). Fails the test when no reply comes.
// Each reply is recorded for the check against the OpenAPI document when
// ONTOLOGIE_TEST_REPLY_LOG names a file (tests/openapi).
httplib::Result http_get(int port, const std::string& target, httplib::Headers headers = {});

// A raw TCP connection to the service on port (loopback), -1 when none
// can be made.
int connect_raw(int port);

// Whether the service has closed sock, reading (and dropping) whatever it
// sent before; never waits.
bool closed_by_server(int sock);

// Sends bytes on a connection of its own and returns everything the
// service sends back until it closes the connection, or until wait_ms
// passes without a byte; closed tells which ended it.
std::string exchange(int port, const std::string& bytes, int wait_ms, bool* closed = nullptr);

class WebTest : public OntologieTest {
 protected:
  // Starts the service on the test's database (after the tables are made).
  void start();

  // The reply's body, which must come with status 200.
  std::string body(const std::string& target);
  // The reply's body as JSON, which must come with status 200.
  nlohmann::json get_json(const std::string& target);

  std::unique_ptr<testsupport::ServerProcess> service;
};

// text with each byte outside unreserved ASCII as %XX, as a path segment.
std::string url_encoded(const std::string& text);

// Every string value of a JSON document, each as bytes in lower-case hex,
// as a client reads them back: Python parses the document and turns each
// string into bytes with surrogateescape (a byte that is not UTF-8 travels
// as a lone surrogate escape, which stricter parsers refuse).
std::set<std::string> json_strings_hex(const std::string& document);

// bytes in lower-case hex.
std::string lower_hex(const std::string& bytes);

#endif  // ONTOLOGIE_TESTS_WEB_WEB_FIXTURE_H_
