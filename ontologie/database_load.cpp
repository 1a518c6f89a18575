// LOAD DATA LOCAL INFILE fed from memory: the client library's local-file
// callbacks read rows from the load in progress instead of a file.
#include <errmsg.h>
#include <mysqld_error.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>

#include "ontologie/database.h"
#include "ontologie/statements.h"

namespace ontologie {

// The state of one load, which lives on load_local's stack. The bytes of pending before offset
// have already been handed over, and source is borrowed from the caller.
struct Database::Load {
  const RowSource* source = nullptr;
  std::string pending;  // rows made but not yet handed to the library
  std::size_t offset = 0;
  bool exhausted = false;
  std::string error;
};

// The callbacks, with access to the connection's load in progress.
struct LocalInfile {
  static int init(void** state, const char* /*file name*/, void* userdata) {
    Database* db = static_cast<Database*>(userdata);
    *state = db->load_;
    // Nonzero makes the library give up and ask error for the text; the null state stored above
    // tells that callback that no load was running.
    return db->load_ == nullptr ? 1 : 0;
  }

  static int read(void* state, char* buf, unsigned int size) {
    Database::Load& load = *static_cast<Database::Load*>(state);
    try {
      // Tops up pending until it can fill buf or the source ends. With size 10, 12 bytes pending
      // and offset 8, the 8 sent bytes are erased and rows are appended to the 4 left. Once all is
      // sent, n is 0, which tells the library that the data ended.
      while (load.pending.size() - load.offset < size && !load.exhausted) {
        load.pending.erase(0, load.offset);
        load.offset = 0;
        load.exhausted = !(*load.source)(load.pending);
      }
    } catch (const std::exception& e) {
      // An exception must not unwind through the C library's frames, so its text is kept for the
      // error callback and -1 reports the failure.
      load.error = e.what();
      return -1;
    }
    std::size_t n = std::min<std::size_t>(size, load.pending.size() - load.offset);
    std::memcpy(buf, load.pending.data() + load.offset, n);
    load.offset += n;
    return static_cast<int>(n);
  }

  static void end(void* /*state*/) {}

  static int error(void* state, char* buf, unsigned int size) {
    const char* message = "local data is only sent for a load that this program started";
    if (state != nullptr) message = static_cast<Database::Load*>(state)->error.c_str();
    std::snprintf(buf, size, "%s", message);
    return CR_UNKNOWN_ERROR;
  }
};

void Database::prepare_local_infile(MYSQL* handle, void* self) {
  unsigned int allow = 1;
  mysql_options(handle, MYSQL_OPT_LOCAL_INFILE, &allow);
  mysql_set_local_infile_handler(handle, LocalInfile::init, LocalInfile::read, LocalInfile::end,
                                 LocalInfile::error, self);
}

std::optional<unsigned long long> Database::load_local(const std::string& statement,
                                                       const RowSource& source) {
  Load load;
  load.source = &source;
  // The callbacks run inside mysql_real_query, so load and source outlive their use. load_ is
  // cleared before fail can throw, or it would point at a dead stack object.
  load_ = &load;
  int status = mysql_real_query(&handle_, statement.data(), statement.size());
  load_ = nullptr;
  if (status != 0) {
    unsigned code = mysql_errno(&handle_);
    if (code == ER_NOT_ALLOWED_COMMAND || code == ER_LOAD_INFILE_CAPABILITY_DISABLED)
      return std::nullopt;
    fail("the database refused a statement");
  }
  return mysql_affected_rows(&handle_);
}

std::string Database::first_warning() {
  std::string message;
  // The row's bytes are valid only during the visit, so the text is copied into message, which
  // stays empty when no row comes.
  each_row(sql::first_warning(), [&message](const Row& row) { message = row.text(2); });
  return message;
}

std::string Database::character_set() { return mysql_character_set_name(&handle_); }

}  // namespace ontologie
