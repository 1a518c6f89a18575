/*
 * Builds a complete HTTP/1.1 reply by hand as one string, ready to be sent as it is, with the
 * reason phrase looked up from the status.
 */
#include "web/loop_replies.h"

#include "web/replies.h"

namespace web {

namespace {

const char* status_text(int status) {
  switch (status) {
    case 400:
      return "Bad Request";
    case 408:
      return "Request Timeout";
    case 411:
      return "Length Required";
    case 413:
      return "Content Too Large";
    case 414:
      return "URI Too Long";
    case 431:
      return "Request Header Fields Too Large";
    case 503:
      return "Service Unavailable";
    case 505:
      return "HTTP Version Not Supported";
    default:
      return "Error";
  }
}

}  // namespace

std::string loop_reply(int status, const std::string& text) {
  std::string body = text + "\n";
  std::string reply = "HTTP/1.1 " + std::to_string(status) + " " + status_text(status) + "\r\n";
  for (const auto& [name, value] : security_headers()) reply += name + ": " + value + "\r\n";
  if (status == 503) reply += "Retry-After: " + std::to_string(kRetryAfterSeconds) + "\r\n";
  reply += "Cache-Control: no-store\r\nConnection: close\r\n";
  reply += "Content-Type: text/plain; charset=utf-8\r\n";
  // The size is taken from body, after the line break was added: a text of 4 bytes is announced as
  // 5. The empty line that ends the headers goes in here as well.
  reply += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
  return reply + body;
}

}  // namespace web
