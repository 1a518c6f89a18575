/*
 * Answers a lone --help or --version on standard output and turns the outcome into an exit status.
 */
#include "settings/usage.h"

#include <cstdio>
#include <cstring>

namespace settings {

const char* project_version() { return ONTOLOGIE_VERSION; }

int answer_help_or_version(int argc, char* const* argv, const char* program, const char* usage) {
  if (argc != 2) return -1;
  if (std::strcmp(argv[1], "--help") == 0) {
    std::fputs(usage, stdout);
  } else if (std::strcmp(argv[1], "--version") == 0) {
    std::printf("%s (ontologie) %s\n", program, project_version());
  } else {
    return -1;
  }
  // Output is buffered, so a full disk may show only at the flush; ferror also reports an earlier
  // failed write.
  return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

}  // namespace settings
