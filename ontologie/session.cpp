/*
 * Opens the connection and looks up the tables' layout on first need, then keeps both for later
 * calls. layout() weighs the layout named in the options against the detected one, and thereby
 * connects even when one is named.
 */
#include "ontologie/session.h"

#include "ontologie/error.h"
#include "ontologie/settings.h"

namespace ontologie {

Database& Session::db() {
  if (!db_) {
    db_ = std::make_unique<Database>(
        options_.writer ? read_write_settings(options_.database) : read_settings(options_.database),
        options_.program, bounds_);
  }
  return *db_;
}

const Layout* Session::stored_layout() {
  // A flag of its own is needed because null is a valid finding, which should not be looked up
  // again.
  if (!detected_) {
    stored_ = detect_layout(db(), &tables_exist_);
    detected_ = true;
  }
  return stored_;
}

const Layout* Session::chosen_layout() const {
  return options_.layout.empty() ? nullptr : layout_named(options_.layout);
}

const Layout& Session::layout() {
  const Layout* chosen = chosen_layout();
  const Layout* stored = stored_layout();
  // Layouts are compared by address, so both lookups must hand out the same objects.
  if (chosen != nullptr && stored != nullptr && chosen != stored) {
    throw Error(ErrorKind::bad_input, "--layout " + std::string(chosen->name) + ": database " +
                                          db().name() + " holds the " + stored->name + " layout");
  }
  if (chosen != nullptr) return *chosen;
  if (stored == nullptr) {
    std::string init = "ontologie ";
    if (!options_.database.empty()) init += "--database " + options_.database + " ";
    init += "init --layout server|tool";
    throw Error(ErrorKind::database_unavailable,
                no_layout_message(db().name(), tables_exist_, init));
  }
  return *stored;
}

}  // namespace ontologie
