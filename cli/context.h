// What a command works with: the session of the library (the connection,
// opened on first use, so that --help and usage errors never need a
// database, and the layout), standard output and the terminal.
#ifndef ONTOLOGIE_CLI_CONTEXT_H_
#define ONTOLOGIE_CLI_CONTEXT_H_

#include <ostream>

#include "ontologie/session.h"

namespace ontologie::cli {

class Context {
 public:
  // options holds --database and --layout.
  Context(const SessionOptions& options, std::ostream& out)
      : options_(options), session_(options), out_(out) {}

  // --database and --layout as given.
  const SessionOptions& options() const { return options_; }

  // Standard output, where results go and nothing else.
  std::ostream& out() { return out_; }

  Database& db() { return session_.db(); }
  const Layout& layout() { return session_.layout(); }
  // The layout --layout names, or null.
  const Layout* chosen_layout() const { return session_.chosen_layout(); }

  // Whether standard error is a terminal, where progress may be shown.
  bool progress_wanted() const;

 private:
  SessionOptions options_;
  Session session_;
  std::ostream& out_;
};

}  // namespace ontologie::cli

#endif  // ONTOLOGIE_CLI_CONTEXT_H_
