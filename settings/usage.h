// The two words that the programs without options answer themselves,
// each alone on the command line: "--help" (a short usage) and "--version"
// (the project's version). Any other command line is the program's own.
#ifndef ONTOLOGIE_SETTINGS_USAGE_H_
#define ONTOLOGIE_SETTINGS_USAGE_H_

namespace settings {

// The project's version, "0.1.0", as the build names it.
const char* project_version();

// When argv holds exactly one argument and it is "--help" or "--version",
// writes usage (for --help) or "PROGRAM (ontologie) VERSION" on standard
// output and returns the exit status: 0, or 1 when standard output could not
// take the text. Returns -1 for every other command line, which the caller
// then reads as it always does, having done nothing.
int answer_help_or_version(int argc, char* const* argv, const char* program, const char* usage);

}  // namespace settings

#endif  // ONTOLOGIE_SETTINGS_USAGE_H_
