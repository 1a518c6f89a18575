/*
 * Finds an embedded file by comparing its whole name, case included, in turn.
 */
#include "web/embedded_files.h"

namespace web {

std::optional<std::string_view> embedded_file(std::string_view name) {
  for (const EmbeddedFile& file : embedded_files()) {
    if (name == file.name) return file.content;
  }
  return std::nullopt;
}

}  // namespace web
