// The file that import or diff reads, opened at its start, with its
// format: the one named, else the one its extension says, else Turtle.
#ifndef ONTOLOGIE_CLI_IMPORT_SOURCE_H_
#define ONTOLOGIE_CLI_IMPORT_SOURCE_H_

#include <cstdio>
#include <memory>
#include <string>

#include "ontologie/exchange/model.h"
#include "ontologie/queries.h"

namespace ontologie::cli {

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f != stdin) std::fclose(f);
  }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

struct OpenedSource {
  File file;
  ImportSource source;
};

// path "-" is standard input, read once as it comes, so that an endless
// one is refused rather than copied. format is empty or a readable
// format's name. Raises Error bad_input for a drawing's extension, a file
// that cannot be opened or a directory.
OpenedSource open_source(const std::string& path, const std::string& format);

// The document of the file at path (open_source, then read_import).
exchange::Document read_document(const std::string& path, const std::string& format);

}  // namespace ontologie::cli

#endif  // ONTOLOGIE_CLI_IMPORT_SOURCE_H_
