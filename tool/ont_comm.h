// OntComm carries out the tool's commands over one database connection.
//
// proc_command parses a command text, connects on first use, selects the
// database on every call and runs the command. It returns the reply text
// ("#0 ok", a listing, or "" for a text without a command word) and reports
// every failure as an OntCommError: the database library's reports of a
// failed connection, database selection, lookup or conversion become
// DB_ERROR; a refused data change gets the command's own code.
#ifndef ONTOLOGIE_TOOL_ONT_COMM_H_
#define ONTOLOGIE_TOOL_ONT_COMM_H_

#include <mysql++.h>

#include <string>

#include "settings/db_settings.h"
#include "tool/params.h"

namespace tool {

class OntComm {
 public:
  // Keeps the settings (their texts must outlive it); does not connect.
  // When port_valid is false the settings named no port, and every command
  // that needs the database fails with DB_ERROR rather than reach another
  // server.
  explicit OntComm(const settings::DbSettings& where, bool port_valid = true);
  OntComm(const OntComm&) = delete;
  OntComm& operator=(const OntComm&) = delete;

  std::string proc_command(const std::string& command);

  // Parses a command text into params (see parser.h); touches no database.
  void extract(const std::string& command);
  const Params& parsed() const { return params; }

 private:
  void connect();
  std::string dispatch();

  // Each runs with the connection open and the database selected, reached
  // through the command table (commands.h).
  friend struct CommandOperations;
  void new_ont();
  void insert_term();
  void remove_term();
  void insert_relation();
  void remove_relation();
  std::string generalize();
  std::string generalize_all();
  // The identifier text of the one row holding `text`; TERM_NOT_FOUND when
  // there is no such row or more than one.
  std::string get_id_term(std::string text);

  settings::DbSettings where;
  bool port_valid;
  mysqlpp::Connection connection;
  Params params;
};

}  // namespace tool

#endif  // ONTOLOGIE_TOOL_ONT_COMM_H_
