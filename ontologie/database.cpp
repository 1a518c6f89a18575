#include "ontologie/database.h"

#include <errmsg.h>
#include <mysqld_error.h>

#include <cstdlib>
#include <memory>
#include <utility>

#include "ontologie/error.h"
#include "ontologie/tables.h"
#include "settings/connect.h"

namespace ontologie {

namespace {

// Frees the result on every path out, including when fail or a visitor throws.
struct ResultDeleter {
  void operator()(MYSQL_RES* result) const { mysql_free_result(result); }
};
using ResultHandle = std::unique_ptr<MYSQL_RES, ResultDeleter>;

std::optional<std::string> owned(const char* text) {
  return text == nullptr ? std::nullopt : std::optional<std::string>(text);
}

const char* borrowed(const std::optional<std::string>& text) {
  return text ? text->c_str() : nullptr;
}

// A setting's text for a message, where the library's default stands for
// an unset one.
const char* borrowed_or(const char* text) { return text != nullptr ? text : "(default)"; }

}  // namespace

long long Row::number(unsigned i) const {
  const char* field = fields_[i];
  if (field == nullptr) return 0;
  // Identifiers and counts arrive as plain digits: read them directly, and
  // leave anything else (signs, spaces, long ones) to the library.
  unsigned long length = lengths_[i];
  // Eighteen nines still fit in a signed 64-bit value, so the loop below cannot overflow.
  if (length == 0 || length > 18) return std::strtoll(field, nullptr, 10);
  long long value = 0;
  for (unsigned long k = 0; k < length; ++k) {
    // A character below '0' wraps to a huge unsigned value, so the one test against 9 catches both
    // sides: '7' gives 7, while '-' (45 - 48) wraps and goes to strtoll.
    unsigned digit = static_cast<unsigned char>(field[k]) - '0';
    if (digit > 9) return std::strtoll(field, nullptr, 10);
    value = value * 10 + digit;
  }
  return value;
}

Database::Where::Where(const settings::DbSettings& where)
    : host(owned(where.host)),
      socket(owned(where.socket)),
      user(owned(where.user)),
      password(owned(where.password)),
      database(owned(where.database)),
      port(where.port) {}

// The pointers in the result point into this object's strings, so the view must not outlive it.
settings::DbSettings Database::Where::view() const {
  return settings::DbSettings{borrowed(host),     port,
                              borrowed(socket),   borrowed(user),
                              borrowed(password), borrowed(database)};
}

Database::Database(const settings::DbSettings& where, std::string program, const WaitBounds& bounds)
    : where_(where), program_(std::move(program)), bounds_(bounds), name_(where.database) {
  settings::ConnectOptions options;
  options.program = program_.c_str();
  options.connect_timeout_s = bounds.connect;
  options.io_timeout_s = bounds.io;
  options.statement_timeout_s = bounds.statement;
  // Terms are bytes: read as stored, whatever the column's character set
  // (the tool's is latin1, which would otherwise come back converted), and
  // compared as sent, so that every stored text can be found by its bytes.
  options.character_set = "binary";
  options.prepare = prepare_local_infile;
  options.prepare_context = this;
  std::string error;
  if (!settings::open_connection(&handle_, where, options, &error)) {
    // Named whatever the database server's reason says: an account refused
    // a database, or a database that does not exist, is mended with both.
    throw Error(ErrorKind::database_unavailable,
                "cannot connect to database " + std::string(borrowed_or(where.database)) + " as " +
                    borrowed_or(where.user) + ": " + error);
  }
}

Database::~Database() { mysql_close(&handle_); }

std::unique_ptr<Database> Database::another() const {
  return std::make_unique<Database>(where_.view(), program_, bounds_);
}

void Database::bound_statements(unsigned seconds) {
  execute("SET SESSION max_statement_time=" + std::to_string(seconds));
}

namespace {

// The refusals that say the database cannot serve at all (the connection
// lost or refused, the server going down or ending this session), which
// pass; any other refusal is of the statement itself.
bool outage(unsigned code) {
  switch (code) {
    case CR_SERVER_GONE_ERROR:
    case CR_SERVER_LOST:
    case CR_CONNECTION_ERROR:
    case CR_CONN_HOST_ERROR:
    case ER_SERVER_SHUTDOWN:
    case ER_CONNECTION_KILLED:
      return true;
    default:
      return false;
  }
}

}  // namespace

void Database::fail(const std::string& what) {
  unsigned code = mysql_errno(&handle_);
  failure_code_ = code;
  std::string message = mysql_error(&handle_);
  // A crashed table is named with the statement that mends it, whatever
  // the query was doing when the database found it.
  std::vector<std::string> crashed = crashed_tables_in_error(code, message);
  if (!crashed.empty()) {
    throw Error(ErrorKind::database_refused,
                crashed_tables_message(name_, crashed) + " (" + message + ")");
  }
  // Bytes of the request that are no text of a column's character set:
  // a value asked for, not the database, is at fault.
  if (code == ER_INVALID_CHARACTER_STRING)
    throw Error(ErrorKind::bad_input, "no stored text can hold these bytes (" + message + ")");
  if (code == ER_STATEMENT_TIMEOUT) throw Error(ErrorKind::timed_out, what + ": " + message);
  throw Error(outage(code) ? ErrorKind::database_unavailable : ErrorKind::database_refused,
              what + ": " + message);
}

unsigned long long Database::execute(const std::string& statement) {
  if (mysql_real_query(&handle_, statement.data(), statement.size()) != 0) {
    fail("the database refused a statement");
  }
  // A statement that returns rows after all: read and drop them.
  ResultHandle result(mysql_store_result(&handle_));
  // A null result is normal for a statement without rows; a nonzero field count shows that there
  // should have been one.
  if (result == nullptr && mysql_field_count(&handle_) != 0) fail("the database lost a result");
  return result == nullptr ? mysql_affected_rows(&handle_) : 0;
}

void Database::each_row(const std::string& query, const std::function<void(const Row&)>& visit) {
  if (mysql_real_query(&handle_, query.data(), query.size()) != 0) {
    fail("the database refused a query");
  }
  // The rows stay on the connection until they are fetched or the result is freed, which is why
  // visit cannot run another query on it.
  ResultHandle result(mysql_use_result(&handle_));
  if (result == nullptr) {
    if (mysql_field_count(&handle_) != 0) fail("the database lost a result");
    return;
  }
  unsigned count = mysql_num_fields(result.get());
  while (MYSQL_ROW fields = mysql_fetch_row(result.get())) {
    // Freeing the result drains the rows still to come, so that the
    // connection is usable again even when visit throws.
    visit(Row(fields, mysql_fetch_lengths(result.get()), count));
  }
  // mysql_fetch_row returns null both at the end and on a failure, and only the error number tells
  // them apart. By then visit may have seen part of the rows.
  if (mysql_errno(&handle_) != 0) fail("the database broke off a result");
}

long long Database::number(const std::string& query) {
  long long value = 0;
  each_row(query, [&value](const Row& row) { value = row.number(0); });
  return value;
}

std::string Database::quote(std::string_view text) {
  // Escaping can turn each byte into two, and the library adds a closing NUL: 4 bytes of text need
  // 9. The string is then cut to the length really written.
  std::string escaped(text.size() * 2 + 1, '\0');
  unsigned long length =
      mysql_real_escape_string(&handle_, escaped.data(), text.data(), text.size());
  escaped.resize(length);
  return "'" + escaped + "'";
}

Transaction::~Transaction() {
  // commit sets done_ after COMMIT has succeeded, so a commit that throws still ends in a rollback
  // here.
  if (done_) return;
  try {
    db_.rollback();
  } catch (const Error&) {
    // The connection is gone; the database ends the transaction itself.
  }
}

}  // namespace ontologie
