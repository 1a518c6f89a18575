/*
 * Reverts one entry of the record for the current visitor, if that visitor made it, and returns
 * the entry the revert itself created.
 */
#include "ontologie/changes.h"
#include "ontologie/revert.h"
#include "web/edit_routes.h"
#include "web/replies.h"

namespace web {

ontologie::ChangeEntry undo_own_entry(Site& site, const std::string& number,
                                      std::size_t row_limit) {
  // Eighteen digits at most, so the largest value, 999999999999999999, fits a long long and stoll
  // cannot overflow.
  if (number.empty() || number.size() > 18 ||
      number.find_first_not_of("0123456789") != std::string::npos) {
    throw BadRequest("entry: the number of an entry of the record");
  }
  long long id = std::stoll(number);
  const std::string& person = current_visitor().user->name;
  ontologie::ChangeEntry undone;
  site.writer().with(
      [&](ontologie::Database& db, const ontologie::Layout& layout) {
        ontologie::ChangeEntry entry = ontologie::change_entry(db, id, 0);
        // Checked before the revert, so a refusal changes nothing.
        if (entry.person != person) {
          throw Forbidden("only your own changes are undone here; ontologie revert undoes any");
        }
        long long made = ontologie::revert_entry(db, layout, id, person).entry;
        undone = ontologie::change_entry(db, made, row_limit);
      },
      false);
  // Reached only when the revert succeeded, as an exception leaves earlier.
  site.forget_overview();
  return undone;
}

}  // namespace web
