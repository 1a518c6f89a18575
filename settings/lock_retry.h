// What every program does when the database refuses a statement for a lock
// rather than for the data: a statement chosen as the victim of a deadlock,
// or one that waited too long for a lock held by another writer, would most
// likely succeed a moment later, so it is sent again a few times after a
// short pause. Only then does the command fail, as one that the database
// could not serve.
#ifndef ONTOLOGIE_SETTINGS_LOCK_RETRY_H_
#define ONTOLOGIE_SETTINGS_LOCK_RETRY_H_

#include <time.h>

namespace settings {

// How many times in all a statement is sent while it meets lock conflicts.
inline constexpr int kLockConflictAttempts = 4;

// True for the server's errors 1213 (ER_LOCK_DEADLOCK: the statement was
// rolled back as a deadlock victim) and 1205 (ER_LOCK_WAIT_TIMEOUT).
inline bool lock_conflict(unsigned error) { return error == 1213 || error == 1205; }

// The pause after failed attempt number attempt (from 1): 10 ms, 20 ms,
// 40 ms, so that the other writer, which won, can finish.
inline void pause_after_lock_conflict(int attempt) {
  timespec pause = {0, 10000000L << (attempt - 1)};
  nanosleep(&pause, nullptr);
}

}  // namespace settings

#endif  // ONTOLOGIE_SETTINGS_LOCK_RETRY_H_
