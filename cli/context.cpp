#include "cli/context.h"

#include <unistd.h>

#include "ontologie/failure.h"
#include "ontologie/settings.h"

namespace ontologie {

Database& Context::db() {
  if (!db_) db_ = std::make_unique<Database>(read_settings(options_.database));
  return *db_;
}

const Layout* Context::stored_layout() {
  if (!detected_) {
    stored_ = detect_layout(db());
    detected_ = true;
  }
  return stored_;
}

const Layout* Context::chosen_layout() const {
  return options_.layout.empty() ? nullptr : layout_named(options_.layout);
}

const Layout& Context::layout() {
  const Layout* chosen = chosen_layout();
  const Layout* stored = stored_layout();
  if (chosen != nullptr && stored != nullptr && chosen != stored) {
    throw Failure::usage("--layout " + std::string(chosen->name) + ": database " + db().name() +
                         " holds the " + stored->name + " layout");
  }
  if (chosen != nullptr) return *chosen;
  if (stored == nullptr) throw Failure::database(no_layout_message(db().name()));
  return *stored;
}

bool Context::progress_wanted() const { return isatty(STDERR_FILENO) == 1; }

}  // namespace ontologie
