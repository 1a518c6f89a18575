// What a front end works with for one request: the connection, opened on
// first use (so that a request that needs no database never opens one),
// and the layout of the tables.
#ifndef ONTOLOGIE_ONTOLOGIE_SESSION_H_
#define ONTOLOGIE_ONTOLOGIE_SESSION_H_

#include <memory>
#include <string>

#include "ontologie/database.h"
#include "ontologie/layout.h"

namespace ontologie {

struct SessionOptions {
  std::string database;               // empty: ONTOLOGIE_DB_NAME
  std::string layout;                 // a layout's name (layout_named), empty: detect
  std::string program = "ontologie";  // the name its changes are recorded under
  bool writer = false;                // where changes go (read_write_settings), not read_settings
};

class Session {
 public:
  // The connection waits within bounds.
  explicit Session(const SessionOptions& options, const WaitBounds& bounds = WaitBounds())
      : options_(options), bounds_(bounds) {}

  // The connection; connects on the first call. Raises Error
  // database_unavailable when it cannot, bad_input for a bad setting.
  Database& db();

  // The layout of the tables: the one the options name (which must agree
  // with the tables when they exist: else Error bad_input), else the
  // detected one. Raises Error database_unavailable when none is named and
  // none is found.
  const Layout& layout();

  // The layout the tables have, or null when they have neither (or are
  // missing), whatever the options name.
  const Layout* stored_layout();

  // The layout the options name, or null when they name none.
  const Layout* chosen_layout() const;

 private:
  SessionOptions options_;
  WaitBounds bounds_;
  std::unique_ptr<Database> db_;
  bool detected_ = false;
  const Layout* stored_ = nullptr;
  bool tables_exist_ = false;  // termy or relacje, whatever their columns
};

}  // namespace ontologie

#endif  // ONTOLOGIE_ONTOLOGIE_SESSION_H_
