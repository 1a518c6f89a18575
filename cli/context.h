// What a command works with: the global options, the connection (opened on
// first use, so that --help and usage errors never need a database) and the
// layout of the tables.
#ifndef ONTOLOGIE_CLI_CONTEXT_H_
#define ONTOLOGIE_CLI_CONTEXT_H_

#include <memory>
#include <ostream>
#include <string>

#include "ontologie/database.h"
#include "ontologie/layout.h"

namespace ontologie {

struct GlobalOptions {
  std::string database;  // --database, empty: ONTOLOGIE_DB_NAME
  std::string layout;    // --layout, empty: detect
};

class Context {
 public:
  Context(const GlobalOptions& options, std::ostream& out) : options_(options), out_(out) {}

  // Standard output, where results go and nothing else.
  std::ostream& out() { return out_; }

  // The connection; connects on the first call.
  Database& db();

  // The layout of the tables: the one --layout names (which must agree
  // with the tables when they exist), else the detected one. Raises a
  // Failure (status 3) when none is chosen and none is found.
  const Layout& layout();

  // The layout the tables have, or null when they have neither (or are
  // missing), whatever --layout says.
  const Layout* stored_layout();

  // The layout --layout names, or null when it was not given.
  const Layout* chosen_layout() const;

  // Whether standard error is a terminal, where progress may be shown.
  bool progress_wanted() const;

 private:
  GlobalOptions options_;
  std::ostream& out_;
  std::unique_ptr<Database> db_;
  bool detected_ = false;
  const Layout* stored_ = nullptr;
};

}  // namespace ontologie

#endif  // ONTOLOGIE_CLI_CONTEXT_H_
