// ontcomm: carries out the one command formed by its arguments against the
// ontology database and prints one result on standard output. The exit
// status is 0 whatever the result; nothing goes to standard error.
#include <cstdio>
#include <string>

#include "settings/usage.h"
#include "tool/ont_comm.h"
#include "tool/ont_comm_error.h"
#include "tool/settings.h"

namespace {

const char kUsage[] =
    "usage: ontcomm [COMMAND [TERM [TERM]]]\n"
    "Carries out one command on the ontology database and prints its result.\n"
    "Commands: newont, insterm TERM, remterm TERM, insrel GENERAL SPECIFIC,\n"
    "remrel GENERAL SPECIFIC, gen TERM, genall, quit.\n"
    "The database: ONTOLOGIE_DB_HOST, _PORT, _SOCKET, _USER, _PASSWORD, _NAME.\n"
    "See ontcomm(1).\n";

// Each argument followed by one space; spaces inside an argument stay.
std::string command_text(int argc, char** argv) {
  std::string text;
  for (int i = 1; i < argc; ++i) {
    text += argv[i];
    text += ' ';
  }
  return text;
}

void print_line(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc <= 1) return 0;
  // Neither word alone is a command, so answering them takes none away.
  int answered = settings::answer_help_or_version(argc, argv, "ontcomm", kUsage);
  if (answered >= 0) return answered;
  try {
    const std::string command = command_text(argc, argv);
    settings::DbSettings where;
    const bool port_valid = tool::read_settings(&where);
    tool::OntComm ont(where, port_valid);
    print_line(ont.proc_command(command));
  } catch (const tool::OntCommError& error) {
    print_line(error.message());
  } catch (...) {
    // Anything else (memory exhaustion, another report of the database
    // library) still ends with a result line rather than an abort.
    print_line(tool::OntCommError(tool::UNKNOWN_ERROR).message());
  }
  return 0;
}
