/*
 * Sorts the exception being handled by its type into a status and message, and carries over the
 * cycle, the term's present state or the details that some types hold.
 */
#include "web/edit_failures.h"

#include "ontologie/edits.h"
#include "web/access.h"

namespace web {

EditFailure current_edit_failure() {
  EditFailure failure;
  try {
    // Rethrows the exception in hand so that the handlers below can sort it; with none, the
    // program would end.
    throw;
  } catch (const Forbidden& e) {
    failure.reply = {403, e.what(), std::nullopt};
  } catch (const SignInNeeded& e) {
    failure.reply = {401, e.what(), std::nullopt};
  } catch (const ontologie::UnstorableTerm& e) {
    failure.reply = {422, e.what(), std::nullopt};
  } catch (const ontologie::WouldCloseCycle& e) {
    failure.reply = {409, e.what(), std::nullopt};
    failure.cycle = e.cycle();
  } catch (const ontologie::TermChanged& e) {
    failure.reply = {409, e.what(), std::nullopt};
    failure.changed = true;
    failure.now = e.now();
  } catch (const ontologie::Error& e) {
    if (e.kind() == ontologie::ErrorKind::conflict) {
      failure.reply = {409, e.what(), std::nullopt};
      failure.details = e.details();
    } else {
      failure.reply = current_failure();
    }
  } catch (...) {
    failure.reply = current_failure();
  }
  return failure;
}

}  // namespace web
