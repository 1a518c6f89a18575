/*
 * Works out from a connection's bytes how long its next request is, or why it is refused. read
 * calls scan until the blank line that ends the head turns up; scan then hands the head to
 * parse_head, which refuses it or sets the total length. After that read merely compares the
 * buffer's size with that length. Progress is kept between calls, so the caller must pass the same
 * request's bytes from their start each time, and call reset before the next request.
 */
#include "web/http_framing.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace web {

namespace {

bool is_token_char(unsigned char c) {
  // strchr also finds the string's terminating NUL, so without the test for 0 a NUL would pass as
  // a token character.
  return std::isalnum(c) || (c != 0 && std::strchr("!#$%&'*+-.^_`|~", c) != nullptr);
}

bool is_token(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return is_token_char(static_cast<unsigned char>(c));
  });
}

// A control character other than tab, which no part of a head may hold.
bool is_control(unsigned char c) { return (c < 0x20 && c != '\t') || c == 0x7f; }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Only text is folded; the second argument must already be in lowercase, or its capitals never
// match.
bool equals_lowercase(std::string_view text, std::string_view lowercase) {
  return text.size() == lowercase.size() &&
         std::equal(text.begin(), text.end(), lowercase.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == b;
         });
}

// A Host as this service can be named: a name of letters, digits and
// -._~, or an IPv6 address in brackets, and an optional port. Userinfo,
// percent signs and anything else a browser never sends are refused.
bool well_formed_host(std::string_view host) {
  std::size_t name_end = 0;
  if (!host.empty() && host[0] == '[') {
    name_end = host.find(']');
    // Refuses a bracket that is never closed, and "[]", where the closing one is at index 1.
    if (name_end == std::string_view::npos || name_end == 1) return false;
    for (std::size_t i = 1; i < name_end; ++i) {
      if (!std::isxdigit(static_cast<unsigned char>(host[i])) && host[i] != ':' && host[i] != '.')
        return false;
    }
    ++name_end;
  } else {
    while (name_end < host.size() && host[name_end] != ':') {
      unsigned char c = static_cast<unsigned char>(host[name_end]);
      if (!std::isalnum(c) && std::strchr("-._~", c) == nullptr) return false;
      ++name_end;
    }
    // Reached with 0 for an empty Host and for one like ":80", which has a port but no name.
    if (name_end == 0) return false;
  }
  if (name_end == host.size()) return true;
  std::string_view port = host.substr(name_end);
  // The size counts the colon, so a port has at most five digits. After a bracketed address
  // anything but a colon is refused here, as in "[::1]x". A bare colon passes, since all_of is
  // true of an empty range.
  if (port[0] != ':' || port.size() > 6) return false;
  return std::all_of(port.begin() + 1, port.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// The fields of a head that decide its framing.
struct HeadFields {
  // These views point into the buffer given to read, so they must not outlive the parse. Repeated
  // lines are all kept, which lets parse_head notice a second Host.
  std::vector<std::string_view> hosts;
  std::vector<std::string_view> lengths;  // each Content-Length line
  bool transfer_coding = false;
  bool expects_continue = false;
  bool form = false;
};

// One header line into fields; the reason it is malformed, if it is.
std::optional<std::string> read_field(std::string_view line, HeadFields& fields) {
  if (line.empty()) return "an empty header line";
  if (line[0] == ' ' || line[0] == '\t') return "a header line folded onto the one before";
  std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return "a header line without a colon";
  std::string_view name = line.substr(0, colon);
  if (!is_token(name)) return "a header name that is not a token (or space before its colon)";
  std::string_view value = line.substr(colon + 1);
  for (char c : value) {
    if (is_control(static_cast<unsigned char>(c))) return "a control character in a header";
  }
  value = trimmed(value);
  if (equals_lowercase(name, "host")) fields.hosts.push_back(value);
  if (equals_lowercase(name, "content-length")) fields.lengths.push_back(value);
  if (equals_lowercase(name, "transfer-encoding")) fields.transfer_coding = true;
  if (equals_lowercase(name, "content-type") &&
      equals_lowercase(value.substr(0, value.find(';')), "application/x-www-form-urlencoded")) {
    fields.form = true;
  }
  if (equals_lowercase(name, "expect") && equals_lowercase(value, "100-continue")) {
    fields.expects_continue = true;
  }
  return std::nullopt;
}

// The one length that every Content-Length line (each a list of lengths)
// gives, or none when they disagree or one is not a number. A length of
// more digits than any body allowed counts as too long, not as malformed.
std::optional<std::size_t> content_length(const std::vector<std::string_view>& lines) {
  const std::size_t kTooLong = static_cast<std::size_t>(-1);
  std::optional<std::size_t> length;
  for (std::string_view line : lines) {
    std::size_t start = 0;
    for (;;) {
      std::size_t comma = line.find(',', start);
      // For the last item comma is npos, and the oversized count makes substr run to the end of
      // the line. "5, 5" gives 5, "5,6" gives none, and "5," gives none because its last item is
      // empty.
      std::string_view item = trimmed(line.substr(start, comma - start));
      if (item.empty() || !std::all_of(item.begin(), item.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c));
          }))
        return std::nullopt;
      // Any 18 digits fit in 64 bits, so stoull cannot throw. Longer items become the largest
      // size_t, which parse_head finds over the limit and refuses before it could overflow the sum
      // of head and body.
      std::size_t value = item.size() > 18 ? kTooLong : std::stoull(std::string(item));
      if (length && *length != value) return std::nullopt;
      length = value;
      if (comma == std::string_view::npos) break;
      start = comma + 1;
    }
  }
  // Without any Content-Length line the body is empty.
  return length.value_or(0);
}

bool sends_data(std::string_view method) {
  return method == "POST" || method == "PUT" || method == "PATCH" || method == "DELETE";
}

}  // namespace

const Framing& RequestFramer::read(std::string_view buffer) {
  if (framing_.kind != Framing::Kind::incomplete) return framing_;
  // Zero means that the end of the head has not been seen. Once it is set scan no longer runs, so
  // a body may hold NUL bytes or bare LFs.
  if (head_bytes_ == 0) scan(buffer);
  if (framing_.kind == Framing::Kind::refused || head_bytes_ == 0) return framing_;
  // The buffer may already hold bytes of a following request; framing_.bytes tells where this one
  // stops.
  if (buffer.size() >= framing_.bytes) {
    framing_.kind = Framing::Kind::whole;
    framing_.awaits_continue = false;
  }
  return framing_;
}

void RequestFramer::reset() {
  framing_ = Framing();
  scanned_ = 0;
  line_end_ = std::string::npos;
  head_bytes_ = 0;
}

void RequestFramer::refuse(int status, const std::string& reason) {
  framing_.kind = Framing::Kind::refused;
  framing_.status = status;
  framing_.reason = reason;
  framing_.awaits_continue = false;
}

// Looks through the new bytes for the end of the head, refusing at once
// what no valid head holds, so that garbage is not waited for.
void RequestFramer::scan(std::string_view buffer) {
  for (; scanned_ < buffer.size(); ++scanned_) {
    char c = buffer[scanned_];
    if (c == '\0') return refuse(400, "a NUL byte in the head");
    if (c != '\n') continue;
    if (scanned_ == 0 || buffer[scanned_ - 1] != '\r') {
      return refuse(400, "a line that ends in LF without CR");
    }
    // Set by the first CRLF alone, to the index of its CR, so it is also the request line's
    // length.
    if (line_end_ == std::string::npos) line_end_ = scanned_ - 1;
    // Looking back from the LF finds the blank line even when its four bytes arrived in separate
    // reads.
    if (scanned_ >= 3 && buffer.compare(scanned_ - 3, 4, "\r\n\r\n") == 0) {
      head_bytes_ = scanned_ + 1;
      break;
    }
  }
  // Until the line or the head has ended, everything received counts towards its limit, so an
  // endless one is refused without waiting for its end.
  std::size_t line = line_end_ == std::string::npos ? buffer.size() : line_end_;
  if (line > limits_.request_line) return refuse(414, "the request line is too long");
  std::size_t head = head_bytes_ != 0 ? head_bytes_ : buffer.size();
  if (head > limits_.head) return refuse(431, "the request's header fields are too large");
  if (head_bytes_ != 0) parse_head(buffer.substr(0, head_bytes_));
}

void RequestFramer::parse_head(std::string_view head) {
  std::string_view line = head.substr(0, line_end_);
  std::size_t first = line.find(' ');
  std::size_t second = first == std::string_view::npos ? first : line.find(' ', first + 1);
  // Exactly two spaces are allowed: "GET  / HTTP/1.1", with a doubled one, has three and is
  // refused.
  if (second == std::string_view::npos || line.find(' ', second + 1) != std::string_view::npos) {
    return refuse(400, "a request line that is not METHOD TARGET VERSION");
  }
  std::string_view method = line.substr(0, first);
  std::string_view target = line.substr(first + 1, second - first - 1);
  std::string_view version = line.substr(second + 1);
  // Stored before the checks that follow, so that their refusals can still be logged with method
  // and target.
  framing_.method = std::string(method);
  framing_.target = std::string(target);
  if (!is_token(method) || target.empty()) return refuse(400, "a malformed request line");
  for (char c : target) {
    if (is_control(static_cast<unsigned char>(c)) || c == '\t') {
      return refuse(400, "a control character in the request target");
    }
  }
  auto digit = [&version](std::size_t i) {
    return std::isdigit(static_cast<unsigned char>(version[i])) != 0;
  };
  // The size is tested first, which keeps the indexes used after it within the text.
  if (version.size() != 8 || version.compare(0, 5, "HTTP/") != 0 || !digit(5) ||
      version[6] != '.' || !digit(7)) {
    return refuse(400, "a malformed HTTP version");
  }
  // A well-formed version with another major number, such as "HTTP/2.0", gets 505 instead of 400.
  if (version[5] != '1') return refuse(505, "only HTTP/1.0 and HTTP/1.1 are served");

  HeadFields fields;
  // The lines between the request line and the empty line that ends the head.
  for (std::size_t start = line_end_ + 2; start + 2 < head.size();) {
    std::size_t end = head.find("\r\n", start);
    if (auto malformed = read_field(head.substr(start, end - start), fields)) {
      return refuse(400, *malformed);
    }
    start = end + 2;
  }
  if (fields.hosts.empty()) return refuse(400, "no Host header");
  if (fields.hosts.size() > 1) return refuse(400, "more than one Host header");
  if (!well_formed_host(fields.hosts[0])) return refuse(400, "a malformed Host header");
  if (fields.transfer_coding && !fields.lengths.empty()) {
    return refuse(400, "both Content-Length and Transfer-Encoding");
  }
  if (fields.transfer_coding) return refuse(411, "a body must come with a Content-Length");
  std::optional<std::size_t> length = content_length(fields.lengths);
  if (!length) return refuse(400, "conflicting or malformed Content-Length");
  // The method is decided on before the form: a GET that carries a form is held to other_body.
  // With the default limits a POST of 9000 bytes passes as JSON but gets 413 as a form.
  std::size_t most = !sends_data(method) ? limits_.other_body
                     : fields.form       ? limits_.form_body
                                         : limits_.body;
  if (*length > most) {
    return refuse(413, "a body of more than " + std::to_string(most) + " bytes");
  }
  framing_.bytes = head_bytes_ + *length;
  // With an empty body there is nothing for the client to hold back, so no "100 Continue" is due.
  framing_.awaits_continue = fields.expects_continue && *length > 0;
}

}  // namespace web
