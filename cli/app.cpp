#include "cli/app.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <map>

#include "cli/commands.h"
#include "cli/status.h"
#include "ontologie/error.h"

namespace ontologie::cli {

namespace {

const char kDescription[] =
    "Reads, checks and exchanges the ontology that ontcomm and the server keep in the "
    "tables termy and relacje, on either program's layout.";

void report(const std::string& message) { std::cerr << "ontologie: " << message << '\n'; }

// What CLI11 would call extras, named as a mistake of the command line.
std::string extra_message(const std::string& extra, bool command_chosen) {
  if (extra[0] == '-') return "unknown option: " + extra;
  return (command_chosen ? "unexpected argument: " : "unknown command: ") + extra;
}

// The one line for a mistake on the command line, naming the command when
// the mistake is within one. Extras are allowed in the parse, so that they
// can be named here.
std::string usage_message(const CLI::App& app, const std::string& what) {
  std::vector<CLI::App*> chosen = app.get_subcommands();
  std::string where = chosen.empty() ? "" : chosen.front()->get_name() + ": ";
  std::vector<std::string> extra = app.remaining(true);
  // CLI11 words the missing command as a missing "subcommand".
  bool no_command = chosen.empty() && what.find("subcommand") != std::string::npos;
  std::string message = !extra.empty() ? extra_message(extra.front(), !chosen.empty())
                        : no_command   ? "no command given"
                                       : what;
  return where + message + " (see --help)";
}

int run_command(const CommandAction& action, Context& ctx) {
  try {
    int status = action(ctx);
    ctx.out().flush();
    return status;
  } catch (const Error& error) {
    ctx.out().flush();
    for (const std::string& line : error.details()) report(line);
    report(error.what());
    return status_of(error.kind());
  }
}

}  // namespace

int run(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  SessionOptions options;
  CLI::App app(kDescription, "ontologie");
  app.add_option("--database", options.database, "database to use (default: ONTOLOGIE_DB_NAME)")
      ->type_name("NAME");
  app.add_option("--layout", options.layout, "the tables' layout (default: detected)")
      ->check(CLI::IsMember({kToolLayout.name, kServerLayout.name}));
  app.require_subcommand(1);
  app.fallthrough();
  app.allow_extras();

  std::map<const CLI::App*, CommandAction> actions;
  for (const CommandEntry& entry : command_table()) {
    CLI::App* command = app.add_subcommand(entry.name, entry.summary);
    command->allow_extras();
    actions[command] = entry.setup(*command);
  }

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << app.help();
    return EXIT_OK;
  } catch (const CLI::CallForAllHelp&) {
    std::cout << app.help("", CLI::AppFormatMode::All);
    return EXIT_OK;
  } catch (const CLI::ParseError& error) {
    report(usage_message(app, error.what()));
    return EXIT_USAGE;
  }
  if (!app.remaining(true).empty()) {
    report(usage_message(app, ""));
    return EXIT_USAGE;
  }

  Context ctx(options, std::cout);
  return run_command(actions.at(app.get_subcommands().front()), ctx);
}

}  // namespace ontologie::cli
