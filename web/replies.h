// What every reply carries, and how failures become statuses: 400 for a
// bad parameter, 404 for a term that is not stored, 503 with Retry-After
// when the database cannot serve (its message goes to the log, never to
// the visitor).
#ifndef ONTOLOGIE_WEB_REPLIES_H_
#define ONTOLOGIE_WEB_REPLIES_H_

#include <httplib.h>

#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>

namespace web {

// A mistake in a request, shown to the visitor as it stands.
class BadRequest : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A request that the service has no room for now, shown to the visitor as
// it stands with status 503 and Retry-After.
class Busy : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Seconds a client is asked to wait before trying again after a 503.
const int kRetryAfterSeconds = 5;

// The status logged for a request whose client left before its reply
// (nginx's "client closed request"); the reply reaches no one.
const int kClientGoneStatus = 499;

// The headers that every reply carries: the content security policy
// (no inline script or style), nosniff, no framing, no referrer to
// other sites.
httplib::Headers security_headers();

// Gives every reply an ETag (of its body, unless the handler set one) and
// a Cache-Control (no-cache for a 200, which may then be revalidated, and
// no-store otherwise, unless the handler set one); a 200 whose ETag the
// request's If-None-Match names becomes a 304 without a body.
void finish_reply(const httplib::Request& request, httplib::Response& response);

// Whether the request's If-None-Match names etag.
bool etag_matches(const httplib::Request& request, const std::string& etag);

// An ETag for a reply made from these bytes.
std::string etag_of(const std::string& bytes);

// A failure as a status and a message for the visitor, from the exception
// being handled (call only inside a catch block). A database failure is
// logged with its own message and shown as unavailability, a statement
// stopped at its bound of time too; ClientGone is kClientGoneStatus.
struct FailureReply {
  int status = 500;
  std::string message;
  std::optional<std::string> term;  // the term that is not stored, for a 404
};
FailureReply current_failure();

// Sets status, Retry-After for a 503, and the JSON body {"error": message,
// "status": status}.
void json_failure(httplib::Response& response, const FailureReply& failure);

// body as the reply's JSON, invalid UTF-8 in texts replaced.
void json_reply(httplib::Response& response, const nlohmann::json& body);

// A page as the reply: its HTML, as UTF-8.
void html_reply(httplib::Response& response, const std::string& page);

// Writes one line to standard error in one write, so lines of parallel
// workers do not mix.
void log_line(const std::string& line);

// The one line of each request: "GET /term/cat 200 1.3ms", the method and
// the target as log-safe text ("-" for one not read), the target cut short.
void log_request(const std::string& method, const std::string& target, int status,
                 std::chrono::steady_clock::duration took);

}  // namespace web

#endif  // ONTOLOGIE_WEB_REPLIES_H_
