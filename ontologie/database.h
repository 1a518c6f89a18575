// One connection to the database, through the client library's C
// interface. Every failure is raised as an Error (error.h) with the
// database's own message.
#ifndef ONTOLOGIE_ONTOLOGIE_DATABASE_H_
#define ONTOLOGIE_ONTOLOGIE_DATABASE_H_

#include <mysql.h>

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "settings/db_settings.h"

namespace ontologie {

// One row of a result, valid only during the call that hands it over.
class Row {
 public:
  Row(MYSQL_ROW fields, const unsigned long* lengths, unsigned count)
      : fields_(fields), lengths_(lengths), count_(count) {}

  unsigned size() const { return count_; }
  bool is_null(unsigned i) const { return fields_[i] == nullptr; }
  // Field i as bytes; a NULL field reads as empty.
  std::string_view text(unsigned i) const {
    return fields_[i] == nullptr ? std::string_view() : std::string_view(fields_[i], lengths_[i]);
  }
  // Field i as a whole number (identifiers, counts); NULL reads as 0.
  long long number(unsigned i) const;

 private:
  MYSQL_ROW fields_;
  const unsigned long* lengths_;
  unsigned count_;
};

// How long a connection waits, in seconds; 0 for io and statement means
// without a bound.
struct WaitBounds {
  unsigned connect = 10;   // to connect, the server's greeting included
  unsigned io = 0;         // for each read or write on the connection
  unsigned statement = 0;  // for each statement, which the database then stops
};

class Database {
 public:
  // Connects where the settings say and starts the session in the SQL mode that
  // the other programs use, naming program in the record of changes
  // (history.h), within bounds. Raises Error database_unavailable when it
  // cannot; a statement stopped at its bound raises Error timed_out.
  explicit Database(const settings::DbSettings& where, std::string program = "ontologie",
                    const WaitBounds& bounds = WaitBounds());
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // The name of the database the connection uses.
  const std::string& name() const { return name_; }

  // A further connection to the same database as the same user, within
  // the same bounds, for work that runs beside this connection's.
  std::unique_ptr<Database> another() const;

  // Sets the bound of each statement from now on (0: none).
  void bound_statements(unsigned seconds);

  // The connection's identifier in the database (for KILL QUERY on
  // another connection) and its socket.
  unsigned long connection_id() { return mysql_thread_id(&handle_); }
  int socket() { return static_cast<int>(mysql_get_socket(&handle_)); }

  // How many warnings the last statement raised.
  unsigned warning_count() { return mysql_warning_count(&handle_); }

  // Runs a statement that returns no rows; returns the rows it changed.
  unsigned long long execute(const std::string& statement);

  // Runs a query and hands its rows to visit one at a time, as they arrive
  // (the result is not held in memory). visit must not use this connection;
  // it may throw, and the rest of the result is then discarded.
  void each_row(const std::string& query, const std::function<void(const Row&)>& visit);

  // The single value of a query that returns one row and one column (a
  // count), or 0 when it returns no row.
  long long number(const std::string& query);

  // text as a string literal for a statement: escaped, between quotes.
  std::string quote(std::string_view text);

  // Appends the next rows of a load to out and returns true, or returns
  // false once every row was handed over.
  using RowSource = std::function<bool(std::string& out)>;

  // Runs statement, a LOAD DATA LOCAL INFILE, feeding it the rows of source
  // from memory: the file name in the statement is never opened. Returns the
  // rows the database added, or nothing when the server does not take
  // local data (the statement then changed nothing).
  std::optional<unsigned long long> load_local(const std::string& statement,
                                               const RowSource& source);

  // The message of the first warning of the last statement, or "".
  std::string first_warning();

  // The character set of the connection, as LOAD DATA's CHARACTER SET
  // clause names it, so that loaded texts are read as sent.
  std::string character_set();

  // The database's error number of the last statement it refused, kept
  // until another is refused (a rollback on the way out does not clear it).
  unsigned failure_code() const { return failure_code_; }

  void begin() { execute("START TRANSACTION"); }
  void commit() { execute("COMMIT"); }
  void rollback() { execute("ROLLBACK"); }

 private:
  friend struct LocalInfile;
  struct Load;

  [[noreturn]] void fail(const std::string& what);
  // Before connecting: lets the server have local data (CLIENT_LOCAL_FILES)
  // and makes the client library ask this object for it, so that no file
  // a server names is ever opened.
  static void prepare_local_infile(MYSQL* handle, void* self);

  // The settings of the connection, held here since the caller's may not
  // outlive it: absent texts stay absent.
  struct Where {
    explicit Where(const settings::DbSettings& where);
    settings::DbSettings view() const;
    std::optional<std::string> host, socket, user, password, database;
    unsigned port;
  };

  MYSQL handle_;
  Where where_;
  std::string program_;
  WaitBounds bounds_;
  Load* load_ = nullptr;  // the load in progress; between loads a server's request is refused
  std::string name_;
  unsigned failure_code_ = 0;
};

// Runs work(Database&) on a connection of its own (another() of db) on a
// thread beside the caller, so that the database's part of it overlaps the
// caller's work; the future yields its result or its exception.
template <typename Work>
auto beside(Database& db, Work work) {
  std::shared_ptr<Database> own = db.another();
  return std::async(std::launch::async, [own, work]() { return work(*own); });
}

// A transaction that rolls back unless committed, on every path out.
class Transaction {
 public:
  explicit Transaction(Database& db) : db_(db) { db_.begin(); }
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  void commit() {
    db_.commit();
    done_ = true;
  }

 private:
  Database& db_;
  bool done_ = false;
};

}  // namespace ontologie

#endif  // ONTOLOGIE_ONTOLOGIE_DATABASE_H_
