// The templates and assets, compiled into the program so that the service
// reads no file at run time.
#ifndef ONTOLOGIE_WEB_EMBEDDED_FILES_H_
#define ONTOLOGIE_WEB_EMBEDDED_FILES_H_

#include <optional>
#include <string_view>
#include <vector>

namespace web {

struct EmbeddedFile {
  const char* name;  // its path under web/, e.g. "assets/site.css"
  std::string_view content;
};

// Every embedded file.
const std::vector<EmbeddedFile>& embedded_files();

// The content of the file of that name, or none.
std::optional<std::string_view> embedded_file(std::string_view name);

}  // namespace web

#endif  // ONTOLOGIE_WEB_EMBEDDED_FILES_H_
