/*
 * Writes messages to standard error, escaping the text but not the prefix or line end.
 */
#include "cli/report.h"

#include <iostream>

#include "ontologie/exchange/text_quote.h"

namespace ontologie::cli {

void report(const std::string& message) {
  std::cerr << "ontologie: " << exchange::escaped(message) << '\n';
}

}  // namespace ontologie::cli
