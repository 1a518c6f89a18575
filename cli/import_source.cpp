/*
 * Turns a path and an optional format name into an open stream with its description. The format is
 * settled first, so an unusable one is refused before anything is opened; then the file is opened
 * and a directory is turned away. read_document adds the parsing for callers that need only the
 * document.
 */
#include "cli/import_source.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "ontologie/error.h"

namespace ontologie::cli {

namespace {

// A named format wins over the extension, so even a file with a drawing's extension is read when
// --format says turtle. The name is dereferenced unchecked and must be one that format_named
// knows.
exchange::Format chosen_format(const std::string& path, const std::string& format) {
  if (!format.empty()) return *exchange::format_named(format);
  std::optional<exchange::Format> by_name = exchange::format_of_path(path);
  if (by_name && !exchange::readable(*by_name))
    throw Error(ErrorKind::bad_input,
                path +
                    ": a Graphviz drawing cannot be imported; import reads turtle, ntriples, csv "
                    "or json, known by the file's extension or --format");
  return by_name.value_or(exchange::Format::TURTLE);
}

}  // namespace

OpenedSource open_source(const std::string& path, const std::string& format) {
  const exchange::Format chosen = chosen_format(path, format);
  check_importable(chosen);
  const std::string name = path == "-" ? "standard input" : path;
  File in(path == "-" ? stdin : std::fopen(path.c_str(), "rb"));
  if (!in) throw Error::in_file(name, 0, std::strerror(errno));
  struct stat about;
  if (path != "-" && fstat(fileno(in.get()), &about) == 0 && S_ISDIR(about.st_mode))
    throw Error::in_file(name, 0, "is a directory; import reads a file");
  // source keeps the raw pointer and in the ownership; moving in leaves the pointer valid for as
  // long as the returned object holds the file.
  ImportSource source{in.get(), name, chosen, !format.empty(), path != "-"};
  return {std::move(in), source};
}

exchange::Document read_document(const std::string& path, const std::string& format) {
  OpenedSource opened = open_source(path, format);
  return read_import(opened.source);
}

}  // namespace ontologie::cli
