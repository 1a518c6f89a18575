// The whole run of the program: the command line, the command, the exit
// status.
#ifndef ONTOLOGIE_CLI_APP_H_
#define ONTOLOGIE_CLI_APP_H_

namespace ontologie::cli {

// Parses argv, runs the command it names and returns the exit status
// (status.h). Results go to standard output, messages to standard error.
int run(int argc, char** argv);

}  // namespace ontologie::cli

#endif  // ONTOLOGIE_CLI_APP_H_
