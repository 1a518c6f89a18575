#include "tool/ont_comm.h"

#include "tool/ont_comm_error.h"

namespace {

// The statements rely on a lenient session: an empty text given to the
// automatic identifier column must yield the next value (strict modes refuse
// it, NO_AUTO_VALUE_ON_ZERO stores 0), and double quotes must delimit
// strings (ANSI_QUOTES makes them names). Only this session is changed.
const char* const kSessionSetup = "SET SESSION sql_mode='NO_ENGINE_SUBSTITUTION'";

}  // namespace

OntComm::OntComm(const DbSettings& settings)
    : database(settings.database),
      connection(true),
      host(settings.host),
      port(settings.port),
      socket(settings.socket),
      user(settings.user),
      password(settings.password) {
  params.cmd = CMD_NONE;
}

// The socket serves the host "localhost", as in the client library itself;
// any other host is reached over TCP.
void OntComm::connect() {
  if (!port) throw OntCommError(DB_ERROR);
  // Given only here: the library frees an option once it has tried to apply
  // it on connecting, but not one still waiting when it is destroyed.
  connection.set_option(new mysqlpp::InitCommandOption(kSessionSetup));
  const bool by_socket = host == "localhost" && !socket.empty();
  const std::string& server = by_socket ? socket : host;
  if (!connection.connect(nullptr, server.c_str(), user.c_str(), password.c_str(), *port)) {
    throw OntCommError(DB_ERROR);
  }
}

std::string OntComm::proc_command(const std::string& command) {
  try {
    extract(command);
    if (!connection.connected()) connect();
    if (!connection.select_db(database)) throw OntCommError(DB_ERROR);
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
  switch (static_cast<std::uint32_t>(params.cmd)) {
    case CMD_NONE:
      return "";
    case CMD_INSREL:
      insert_relation();
      return "#0 ok";
    case CMD_REMREL:
      remove_relation();
      return "#0 ok";
    case CMD_INSTERM:
      insert_term();
      return "#0 ok";
    case CMD_REMTERM:
      remove_term();
      return "#0 ok";
    case CMD_GEN:
      return generalize();
    case CMD_GENALL:
      return generalize_all();
    case CMD_QUIT:
      throw OntCommError(BYE);
    case CMD_NEWONT:
      new_ont();
      return "#0 ok";
    default:
      throw OntCommError(UNKNOWN_COMMAND);
  }
}
