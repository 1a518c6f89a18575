// A MariaDB server of the test's own, in a temporary folder under /tmp,
// started and stopped with scripts/db, for tests that stop, kill or restart
// the database and so must not share one with tests running beside them.
#ifndef ONTOLOGIE_TESTS_RELIABILITY_PRIVATE_DATABASE_H_
#define ONTOLOGIE_TESTS_RELIABILITY_PRIVATE_DATABASE_H_

#include <string>

#include "tests/support/database.h"
#include "tests/support/process.h"

namespace reliability {

class PrivateDatabase {
 public:
  // Creates the folder and starts the server, with server_options added
  // to its command line; throws std::runtime_error when it does not come
  // up. The server's tables are in "ontologie".
  explicit PrivateDatabase(const std::string& server_options = "");
  // Stops the server and removes the folder.
  ~PrivateDatabase();
  PrivateDatabase(const PrivateDatabase&) = delete;
  PrivateDatabase& operator=(const PrivateDatabase&) = delete;

  // scripts/db start and stop on the folder. start() keeps the port when it
  // is still free and throws when the server came back on another one,
  // since programs already running would not find it there.
  void start();
  void stop();
  // Ends the database server at once with SIGKILL, as a crash would.
  void kill_server();

  const std::string& dir() const { return dir_; }
  const std::string& password() const { return password_; }
  int port() const { return port_; }

  // Settings that point a program at this server and the given database.
  testsupport::EnvOverrides env(const std::string& database = "ontologie") const;

  // Runs statements as the administrator (one call of the mariadb client,
  // which reads its password from the folder's option file).
  void admin_sql(const std::string& statements) const;
  // All rows of a query in the given database, as text.
  testsupport::Rows query(const std::string& sql, const std::string& database = "ontologie") const;

 private:
  void read_settings();

  std::string dir_;
  std::string server_options_;
  std::string password_;
  std::string socket_;
  std::string user_;
  int port_ = 0;
};

}  // namespace reliability

#endif  // ONTOLOGIE_TESTS_RELIABILITY_PRIVATE_DATABASE_H_
