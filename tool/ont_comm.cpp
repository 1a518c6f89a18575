#include "tool/ont_comm.h"

#include <cstring>

#include "tool/commands.h"
#include "tool/ont_comm_error.h"
#include "tool/parser.h"

namespace tool {

OntComm::OntComm(const settings::DbSettings& where, bool port_valid)
    : where(where), port_valid(port_valid), connection(true) {
  params.cmd = CMD_NONE;
}

void OntComm::extract(const std::string& command) {
  parse_command(command, command_pattern, params);
}

// The socket serves the host "localhost", as in the client library itself;
// any other host is reached over TCP.
void OntComm::connect() {
  if (!port_valid) throw OntCommError(DB_ERROR);
  // Given only here: the library frees an option once it has tried to apply
  // it on connecting, but not one still waiting when it is destroyed.
  // One run carries one command, so its changes are one entry of the record.
  connection.set_option(
      new mysqlpp::InitCommandOption(settings::session_statement("ontcomm", true)));
  const char* host = where.host != nullptr ? where.host : "localhost";
  const bool by_socket = std::strcmp(host, "localhost") == 0 && where.socket != nullptr;
  const char* server = by_socket ? where.socket : host;
  const char* password = where.password != nullptr ? where.password : "";
  if (!connection.connect(nullptr, server, where.user, password, where.port)) {
    throw OntCommError(DB_ERROR);
  }
}

std::string OntComm::proc_command(const std::string& command) {
  try {
    extract(command);
    if (!connection.connected()) connect();
    if (!connection.select_db(where.database)) throw OntCommError(DB_ERROR);
    return dispatch();
  } catch (const mysqlpp::BadQuery&) {
    throw OntCommError(DB_ERROR);
  } catch (const mysqlpp::ConnectionFailed&) {
    throw OntCommError(DB_ERROR);
  } catch (const mysqlpp::DBSelectionFailed&) {
    throw OntCommError(DB_ERROR);
  } catch (const mysqlpp::BadConversion&) {
    throw OntCommError(DB_ERROR);
  }
}

std::string OntComm::dispatch() {
  if (params.cmd == CMD_NONE) return "";
  const Command* command = command_of_kind(params.cmd);
  if (command == nullptr) throw OntCommError(UNKNOWN_COMMAND);
  return command->run(*this);
}

}  // namespace tool
