/*
 * Joins the text through the opening marker, the new block and the text from the closing marker
 * on; on failure *updated is left untouched.
 */
#include "bench/loadgen/readme_block.h"

namespace loadgen {

bool replace_block(const std::string& readme, const std::string& block, std::string* updated) {
  const std::string begin = "<!-- summary:begin -->\n";
  const std::string end = "<!-- summary:end -->";
  std::size_t from = readme.find(begin);
  if (from == std::string::npos) return false;
  from += begin.size();
  // Searching from behind the opening marker ignores any closing marker before it.
  std::size_t to = readme.find(end, from);
  if (to == std::string::npos) return false;
  *updated = readme.substr(0, from) + block + readme.substr(to);
  return true;
}

}  // namespace loadgen
