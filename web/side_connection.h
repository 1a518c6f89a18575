// A connection of the service's own to the database server, beside the
// workers': for stopping their statements and for asking whether the
// server answers at all. It selects no database, so that it works
// whatever state the ontology's database is in, and it waits briefly.
#ifndef ONTOLOGIE_WEB_SIDE_CONNECTION_H_
#define ONTOLOGIE_WEB_SIDE_CONNECTION_H_

#include <mysql.h>

#include <string>

#include "ontologie/session.h"

namespace web {

class SideConnection {
 public:
  explicit SideConnection(ontologie::SessionOptions where) : where_(std::move(where)) {}
  ~SideConnection() { close(); }
  SideConnection(const SideConnection&) = delete;
  SideConnection& operator=(const SideConnection&) = delete;

  // Runs statement, connecting first when not connected. False when the
  // connection or the statement failed; error() then says why.
  bool run(const std::string& statement);
  // Whether the server answers a ping (connecting first when not connected).
  bool ping();

  // The error number of the last failure, and its text: the server's own
  // (below 2000) when it answered with a refusal, else the client
  // library's.
  unsigned error_code() const { return error_code_; }
  const std::string& error() const { return error_; }

 private:
  bool connect();
  bool failed();
  void close();

  ontologie::SessionOptions where_;
  MYSQL handle_;
  bool open_ = false;
  unsigned error_code_ = 0;
  std::string error_;
};

}  // namespace web

#endif  // ONTOLOGIE_WEB_SIDE_CONNECTION_H_
