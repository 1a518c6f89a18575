/*
 * Asks isatty about standard error alone, so redirecting standard output leaves the answer
 * unchanged.
 */
#include "cli/context.h"

#include <unistd.h>

namespace ontologie::cli {

bool Context::progress_wanted() const { return isatty(STDERR_FILENO) == 1; }

}  // namespace ontologie::cli
