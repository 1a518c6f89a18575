// Operator messages on standard error: one line each, flushed at once, so
// that the lines of concurrent server children interleave only whole.
#ifndef ONTOLOGIE_COMMON_MESSAGES_H_
#define ONTOLOGIE_COMMON_MESSAGES_H_

namespace common {

// Writes message and a newline to standard error and ends the process with
// status 1. Used for every fatal condition.
[[noreturn]] void error(const char* message);

// Writes message and a newline to standard error; the caller goes on.
void warning(const char* message);

// Writes one log line (a statement, a count, a command code) to standard
// error: the text and a newline.
void log_line(const char* text);
void log_number(long number);

}  // namespace common

#endif  // ONTOLOGIE_COMMON_MESSAGES_H_
