// Reading a password: at a terminal, typed twice without echo; otherwise
// the first line of standard input. Never from the command line, where
// every user of the machine could read it.
#ifndef ONTOLOGIE_CLI_PASSWORD_INPUT_H_
#define ONTOLOGIE_CLI_PASSWORD_INPUT_H_

#include <string>

namespace ontologie::cli {

// The password for name, prompting on standard error at a terminal.
// Raises Error bad_input when the two typings differ, when input ends
// before a line, or when the password is too short or too long.
std::string read_new_password(const std::string& name);

}  // namespace ontologie::cli

#endif  // ONTOLOGIE_CLI_PASSWORD_INPUT_H_
