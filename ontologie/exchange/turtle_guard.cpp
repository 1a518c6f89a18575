/*
 * Refuses input one byte at a time with a small state machine: the current mode chooses the rule
 * for a byte, and the rule may change the mode. Bytes that count toward a token end in grow_token,
 * while separators, brackets and comment starts set the count back to zero. All state lives in the
 * guard between calls, so one guard must see a document's bytes in order from its start.
 */
#include "ontologie/exchange/turtle_guard.h"

#include "ontologie/exchange/input_limits.h"

namespace ontologie::exchange {
namespace {

static_assert(limits::kNesting == 1000 && limits::kTokenBytes == 65536,
              "the messages below name the limits");
const char* const kTooDeep =
    "blank nodes or collections nested deeper than 1000 levels; the file cannot be read";
const char* const kTooLong = "a token longer than 65536 bytes; the file cannot be read";

// A dot or a bracket is not listed: brackets reset the count in name_byte, and a dot counts as
// part of the token.
bool ends_token(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',' || c == ';';
}

}  // namespace

const char* TurtleGuard::see(unsigned char c) {
  switch (mode_) {
    case Mode::NAME:
      return name_byte(c);
    case Mode::IRI:
      if (c == '>') mode_ = Mode::NAME;
      return grow_token();
    case Mode::COMMENT:
      if (c == '\n' || c == '\r') mode_ = Mode::NAME;
      return nullptr;
    case Mode::OPENING:
      if (c == quote_) {
        if (++quotes_ < 3) return grow_token();
        mode_ = Mode::LONG_STRING;
        quotes_ = 0;
        return grow_token();
      }
      // Two quotes and then another byte mean the string was empty, so this byte already belongs
      // to what follows and may itself open a bracket or a comment.
      if (quotes_ == 2) {  // an empty string, closed
        mode_ = Mode::NAME;
        token_ = 0;
        return name_byte(c);
      }
      // The first byte goes through string_byte because it may be a backslash.
      mode_ = Mode::SHORT_STRING;
      return string_byte(c);
    case Mode::SHORT_STRING:
    case Mode::LONG_STRING:
      return string_byte(c);
  }
  return nullptr;
}

const char* TurtleGuard::name_byte(unsigned char c) {
  // An escaped byte in a name, as in a\#b, must not start a comment or change the depth.
  if (escaped_) {
    escaped_ = false;
    return grow_token();
  }
  if (ends_token(c)) {
    token_ = 0;
    return nullptr;
  }
  switch (c) {
    case '<':
      mode_ = Mode::IRI;
      token_ = 0;
      return grow_token();
    case '"':
    case '\'':
      mode_ = Mode::OPENING;
      quote_ = c;
      quotes_ = 1;
      token_ = 0;
      return grow_token();
    case '#':
      mode_ = Mode::COMMENT;
      token_ = 0;
      return nullptr;
    case '[':
    case '(':
      token_ = 0;
      // Level 1000 passes and level 1001 is refused.
      return ++depth_ > limits::kNesting ? kTooDeep : nullptr;
    case ']':
    case ')':
      token_ = 0;
      // A stray closing bracket must not wrap the unsigned depth around, which would refuse the
      // next document level.
      if (depth_ > 0) --depth_;
      return nullptr;
    case '\\':
      escaped_ = true;
      return grow_token();
    default:
      return grow_token();
  }
}

const char* TurtleGuard::string_byte(unsigned char c) {
  if (escaped_) {
    escaped_ = false;
  } else if (c == '\\') {
    escaped_ = true;
    // An escape breaks a run of quotes, so only three unescaped quotes in a row close a long
    // string.
    quotes_ = 0;
  } else if (mode_ == Mode::SHORT_STRING) {
    // A line break ends a short string for the reader too (as an error).
    if (c == quote_ || c == '\n' || c == '\r') mode_ = Mode::NAME;
  } else if (c == quote_) {
    if (++quotes_ == 3) mode_ = Mode::NAME;
  } else {
    quotes_ = 0;
  }
  return grow_token();
}

const char* TurtleGuard::grow_token() {
  return ++token_ > limits::kTokenBytes ? kTooLong : nullptr;
}

}  // namespace ontologie::exchange
