/*
 * Shapes HTTP replies and writes the service's log lines. A handler's exception becomes a status
 * and message in current_failure, and json_failure turns that into a body through json_reply.
 * finish_reply works on a reply whose status and body are already set, adding the caching headers
 * and cutting a 200 down to a 304 when the client holds the same bytes. Log lines go through
 * log_line to standard error.
 */
#include "web/replies.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>

#include "ontologie/error.h"
#include "ontologie/exchange/json_text.h"
#include "web/request_watch.h"
#include "web/text_display.h"

namespace web {

namespace {

const std::size_t kLoggedTargetBytes = 200;

}  // namespace

std::string etag_of(const std::string& bytes) {
  // FNV-1a: a change of any byte changes it; no secret is involved.
  std::uint64_t hash = 1469598103934665603ULL;
  for (char c : bytes) {
    // Without the cast, a byte of 0x80 or more could be sign-extended where char is signed, and
    // would flip the upper bits of the hash too.
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ULL;
  }
  char text[24];
  // The quotes belong to the tag, as HTTP requires: with 16 hex digits and the final null that
  // makes 19 bytes, within the 24.
  std::snprintf(text, sizeof text, "\"%016llx\"", static_cast<unsigned long long>(hash));
  return text;
}

// The quotes in etag keep the search to whole tags: "ab" with its quotes is found in W/"ab", "cd"
// but not in "xab". A missing header reads as empty and matches nothing.
bool etag_matches(const httplib::Request& request, const std::string& etag) {
  std::string if_none_match = request.get_header_value("If-None-Match");
  if (if_none_match == "*") return true;
  // A list of tags, possibly weak (W/"..."): a match anywhere will do.
  return !if_none_match.empty() && if_none_match.find(etag) != std::string::npos;
}

// Under this policy a browser runs no inline script and applies no inline style, so a page's
// scripts and styles must come from files of the site itself.
httplib::Headers security_headers() {
  return {
      {"Content-Security-Policy",
       "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; "
       "connect-src 'self'; form-action 'self'; base-uri 'none'; frame-ancestors 'none'"},
      {"X-Content-Type-Options", "nosniff"},
      {"X-Frame-Options", "DENY"},
      // Nothing of a page's address leaves for another site, while the
      // site's own writes still carry their Origin (under no-referrer a
      // browser sends "Origin: null").
      {"Referrer-Policy", "same-origin"},
  };
}

void finish_reply(const httplib::Request& request, httplib::Response& response) {
  // httplib leaves the status at -1 until a handler sets one.
  if (response.status == -1) response.status = 200;
  // Taken before the status can turn into 304, and limits that to successes: a failure keeps its
  // body and, unless a handler chose otherwise, is not stored.
  bool ok = response.status == 200;
  if (!response.has_header("Cache-Control")) {
    response.set_header("Cache-Control", ok ? "no-cache" : "no-store");
  }
  // A tag set by the handler is kept; otherwise the body is hashed here, which must come before it
  // is cleared below.
  if (!response.has_header("ETag")) response.set_header("ETag", etag_of(response.body));
  if (ok && etag_matches(request, response.get_header_value("ETag"))) {
    response.status = 304;
    response.body.clear();
  }
}

// Call it only from within a catch block: the bare throw raises the exception being handled again
// to sort it by type, and with none in flight it ends the process. Handlers are tried in order, so
// the general one stands last.
FailureReply current_failure() {
  try {
    throw;
  } catch (const BadRequest& e) {
    return {400, e.what(), std::nullopt};
  } catch (const Busy& e) {
    return {503, e.what(), std::nullopt};
  } catch (const ClientGone& e) {
    return {kClientGoneStatus, e.what(), std::nullopt};
  } catch (const ontologie::Error& e) {
    std::string message = e.what();
    switch (e.kind()) {
      case ontologie::ErrorKind::not_found:
        // The only case that passes a term along, for the reply to name what was not found.
        return {404, message, e.missing_term()};
      case ontologie::ErrorKind::bad_input:
        return {400, message, std::nullopt};
      case ontologie::ErrorKind::database_unavailable:
        log_line("ontologie serve: database: " + message);
        return {503, "the database is unavailable; try again shortly", std::nullopt};
      case ontologie::ErrorKind::database_refused:
        // Not an outage: asking again meets the same refusal, whose reason
        // is the operator's.
        log_line("ontologie serve: database: " + message);
        return {500, "the database refused the request", std::nullopt};
      case ontologie::ErrorKind::timed_out:
        log_line("ontologie serve: database: " + message);
        return {503, "the database took too long to answer; try again shortly", std::nullopt};
      case ontologie::ErrorKind::conflict:
      // These kinds leave the switch for the general answer below: the message is logged, and the
      // client sees only "internal error".
      case ontologie::ErrorKind::output_failed:
        break;
    }
    log_line("ontologie serve: " + message);
    return {500, "internal error", std::nullopt};
  } catch (const std::exception& e) {
    log_line(std::string("ontologie serve: ") + e.what());
    return {500, "internal error", std::nullopt};
  }
}

void json_failure(httplib::Response& response, const FailureReply& failure) {
  response.status = failure.status;
  if (failure.status == 503) {
    response.set_header("Retry-After", std::to_string(kRetryAfterSeconds));
  }
  nlohmann::json body = {{"error", failure.message}, {"status", failure.status}};
  json_reply(response, body);
}

void json_reply(httplib::Response& response, const nlohmann::json& body) {
  // The newline is part of the body, so a tag computed from the body covers it too.
  response.set_content(ontologie::exchange::json_text(body) + "\n", "application/json");
}

void html_reply(httplib::Response& response, const std::string& page) {
  response.set_content(page, "text/html; charset=utf-8");
}

void log_line(const std::string& line) {
  // Text and newline go out in one write, so that lines from several threads are less likely to
  // mix.
  std::string text = line + "\n";
  ssize_t ignored = ::write(STDERR_FILENO, text.data(), text.size());
  (void)ignored;
}

void log_request(const std::string& method, const std::string& target, int status,
                 std::chrono::steady_clock::duration took) {
  char time[32];
  std::snprintf(time, sizeof time, "%.1fms",
                std::chrono::duration<double, std::milli>(took).count());
  // A dash stands in for an empty method or target, so that a line keeps its four fields.
  log_line((method.empty() ? "-" : loggable(method, 16)) + " " +
           (target.empty() ? "-" : loggable(target, kLoggedTargetBytes)) + " " +
           std::to_string(status) + " " + time);
}

}  // namespace web
