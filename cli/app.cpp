#include "cli/app.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <map>
#include <optional>

#include "cli/commands.h"
#include "cli/output_buffer.h"
#include "cli/report.h"
#include "cli/status.h"
#include "ontologie/error.h"
#include "ontologie/queries.h"

namespace ontologie::cli {

namespace {

const char kDescription[] =
    "Reads, checks and exchanges the ontology that ontcomm and the server keep in the "
    "tables termy and relacje, on either program's layout.";

// What CLI11 would call extras, named as a mistake of the command line.
std::string extra_message(const std::string& extra, bool command_chosen) {
  if (extra[0] == '-') return "unknown option: " + extra;
  return (command_chosen ? "unexpected argument: " : "unknown command: ") + extra;
}

// Whether CLI11's message is about an option of the program rather than of
// the command: it starts with the option's name ("--layout: ...").
bool about_global_option(const CLI::App& app, const std::string& what) {
  const std::size_t colon = what.find(':');
  if (what.rfind("--", 0) != 0 || colon == std::string::npos) return false;
  return app.get_option_no_throw(what.substr(0, colon)) != nullptr;
}

// The one line for a mistake on the command line, naming the command when
// the mistake is within one. Extras are allowed in the parse, so that they
// can be named here.
std::string usage_message(const CLI::App& app, const std::string& what) {
  std::vector<CLI::App*> chosen = app.get_subcommands();
  std::string where =
      chosen.empty() || about_global_option(app, what) ? "" : chosen.front()->get_name() + ": ";
  std::vector<std::string> extra = app.remaining(true);
  // CLI11 words the missing command as a missing "subcommand".
  bool no_command = chosen.empty() && what.find("subcommand") != std::string::npos;
  std::string message = !extra.empty() ? extra_message(extra.front(), !chosen.empty())
                        : no_command   ? "no command given"
                                       : what;
  return where + message + " (see --help)";
}

// A second line for a term that is not stored: the stored terms it may
// have meant. Finding none, or failing to look, adds nothing.
void suggest_terms(const std::string& missing, Context& ctx) {
  try {
    std::vector<std::string> nearest = nearest_terms(ctx.db(), ctx.layout(), missing);
    if (nearest.empty()) return;
    std::string list;
    for (const std::string& term : nearest) list += (list.empty() ? "" : ", ") + term;
    report("nearest stored terms: " + list);
  } catch (const Error&) {
  }
}

// Results that did not reach standard output are lost whatever the command
// found, so every run whose output failed, help included, ends here with
// status 2; the command's own word on the same failure is left out. (A
// reader that went away has ended the run in the buffer already.)
int with_output_written(int status, std::optional<Error> failure, const OutputBuffer& buffer,
                        Context* ctx) {
  std::cout.flush();
  bool lost = buffer.error() != 0 || !std::cout;
  if (failure && !(lost && failure->kind() == ErrorKind::output_failed)) {
    for (const std::string& line : failure->details()) report(line);
    report(failure->what());
    if (failure->missing_term() && ctx != nullptr) suggest_terms(*failure->missing_term(), *ctx);
  }
  if (!lost) return status;
  report(std::string("standard output: the results could not be written: ") +
         std::strerror(buffer.error() != 0 ? buffer.error() : EIO));
  return EXIT_USAGE;
}

int run_parsed(int argc, char** argv, const OutputBuffer& buffer) {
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
    return with_output_written(EXIT_OK, std::nullopt, buffer, nullptr);
  } catch (const CLI::CallForAllHelp&) {
    std::cout << app.help("", CLI::AppFormatMode::All);
    return with_output_written(EXIT_OK, std::nullopt, buffer, nullptr);
  } catch (const CLI::ParseError& error) {
    report(usage_message(app, error.what()));
    return EXIT_USAGE;
  }
  if (!app.remaining(true).empty()) {
    report(usage_message(app, ""));
    return EXIT_USAGE;
  }

  Context ctx(options, std::cout);
  std::optional<Error> failure;
  int status = EXIT_OK;
  try {
    status = actions.at(app.get_subcommands().front())(ctx);
  } catch (const Error& error) {
    failure = error;
    status = status_of(error.kind());
  }
  return with_output_written(status, failure, buffer, &ctx);
}

}  // namespace

int run(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  OutputBuffer buffer(STDOUT_FILENO);
  std::streambuf* previous = std::cout.rdbuf(&buffer);
  int status = run_parsed(argc, argv, buffer);
  std::cout.rdbuf(previous);
  return status;
}

}  // namespace ontologie::cli
