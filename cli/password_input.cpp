/*
 * Reads a new password from standard input and checks it before handing it back. At a terminal it
 * is prompted for twice, with echo off while each line is read; from a pipe or file one line is
 * taken without a prompt. Both ways end in the same check by accounts::password_problem, and a
 * failure is thrown as bad_input.
 */
#include "cli/password_input.h"

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "accounts/passwords.h"
#include "ontologie/error.h"

namespace ontologie::cli {

namespace {

// Turns the terminal's echo off while it lives, and back on on every path.
class EchoOff {
 public:
  // If the settings cannot be read or changed, active_ stays false and the destructor leaves the
  // terminal alone.
  EchoOff() {
    if (tcgetattr(STDIN_FILENO, &saved_) != 0) return;
    termios quiet = saved_;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    // With ECHO off, pressing Enter would not move the cursor to a new line; ECHONL still echoes
    // that line end.
    quiet.c_lflag |= ECHONL;
    active_ = tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
  }
  ~EchoOff() {
    if (active_) tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
  }
  EchoOff(const EchoOff&) = delete;
  EchoOff& operator=(const EchoOff&) = delete;

 private:
  termios saved_{};
  bool active_ = false;
};

// One line of standard input without its line end; raises when input ends
// first.
std::string read_line() {
  std::string line;
  if (!std::getline(std::cin, line)) {
    throw Error(ErrorKind::bad_input, "no password given on standard input");
  }
  // Windows line ends leave a carriage return behind getline: "abc\r\n" becomes "abc".
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

std::string prompted(const std::string& prompt) {
  std::cerr << prompt << std::flush;
  EchoOff quiet;
  return read_line();
}

}  // namespace

std::string read_new_password(const std::string& name) {
  std::string password;
  if (isatty(STDIN_FILENO) == 1) {
    password = prompted("New password for " + name + ": ");
    if (prompted("The same again: ") != password) {
      throw Error(ErrorKind::bad_input, "the two passwords differ; nothing was changed");
    }
  } else {
    password = read_line();
  }
  std::string problem = accounts::password_problem(password);
  if (!problem.empty()) throw Error(ErrorKind::bad_input, problem);
  return password;
}

}  // namespace ontologie::cli
