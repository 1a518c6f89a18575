// Messages on standard error: one line each, after the program's name.
// Their terms, file names and reasons come from outside (the tables, the
// command line, a file), so each byte that is not printable UTF-8 is shown
// as \xNN: a control byte in a term cannot drive the terminal. Results on
// standard output keep their bytes as they are.
#ifndef ONTOLOGIE_CLI_REPORT_H_
#define ONTOLOGIE_CLI_REPORT_H_

#include <string>

namespace ontologie::cli {

// Writes "ontologie: MESSAGE" and a line end to standard error.
void report(const std::string& message);

}  // namespace ontologie::cli

#endif  // ONTOLOGIE_CLI_REPORT_H_
