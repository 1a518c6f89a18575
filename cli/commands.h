// The table of commands, and how a command is added to it.
//
// To add a command NAME:
//  1. Write `CommandAction add_NAME(CLI::App& command)` (in a file of its
//     own, or beside commands of its kind), and declare it below. It
//     declares the command's arguments and options on `command`, binding
//     them to variables that the returned action captures (a shared_ptr to
//     a small struct of options keeps them alive), and returns the action.
//  2. Add {"NAME", "one line for --help", add_NAME} to the table in
//     commands.cpp, where the order is the order that --help lists.
// The action runs after the whole command line has been parsed. It calls a
// query of the library (ontologie/queries.h) with ctx.db() (which connects
// on first use) and ctx.layout(), and prints what the query returns to
// ctx.out() and nothing else there: no statement and no graph code lives
// in a command. It returns EXIT_OK, or EXIT_NOT_FOUND for findings; every
// failure is an Error (ontologie/error.h), raised by the library or by the
// command for its own options: its details and then its message are
// printed, each as "ontologie: LINE", and the run ends with the status of
// its kind (status.h).
#ifndef ONTOLOGIE_CLI_COMMANDS_H_
#define ONTOLOGIE_CLI_COMMANDS_H_

#include <CLI/CLI.hpp>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cli/context.h"
#include "cli/status.h"
#include "ontologie/error.h"

namespace ontologie::cli {

using CommandAction = std::function<int(Context& ctx)>;
using CommandSetup = CommandAction (*)(CLI::App& command);

struct CommandEntry {
  const char* name;
  const char* summary;
  CommandSetup setup;
};

// Every command, in the order that --help lists them.
const std::vector<CommandEntry>& command_table();

// Declares a required positional argument (a term) on command; the text
// is there when the action runs.
std::shared_ptr<std::string> add_term_argument(CLI::App& command, const char* name,
                                               const char* description);

// Listings (list_commands.cpp).
CommandAction add_terms(CLI::App& command);
CommandAction add_relations(CLI::App& command);

// Neighbours and transitive closures of a term (neighbour_commands.cpp).
CommandAction add_broader(CLI::App& command);
CommandAction add_narrower(CLI::App& command);
CommandAction add_ancestors(CLI::App& command);
CommandAction add_descendants(CLI::App& command);

// Paths to the top, and the lowest common generalisations (path_commands.cpp).
CommandAction add_paths(CLI::App& command);
CommandAction add_common(CLI::App& command);

// Findings and figures over the whole ontology (check_commands.cpp).
CommandAction add_check(CLI::App& command);
CommandAction add_stats(CLI::App& command);

// Exchange with files (export_command.cpp, import_command.cpp, draw_command.cpp).
CommandAction add_export(CLI::App& command);
CommandAction add_import(CLI::App& command);
CommandAction add_draw(CLI::App& command);
// Differences with a file, or between two (diff_command.cpp).
CommandAction add_diff(CLI::App& command);

// Empty tables of a layout (init_command.cpp).
CommandAction add_init(CLI::App& command);

// The record of changes (history_commands.cpp).
CommandAction add_history(CLI::App& command);
// Undoing entries (revert_command.cpp).
CommandAction add_revert(CLI::App& command);

// The web service (serve_command.cpp).
CommandAction add_serve(CLI::App& command);

// Accounts of the web service and their API tokens (user_command.cpp).
CommandAction add_user(CLI::App& command);

// Secondary indexes and the storage engine of the tool's tables
// (index_command.cpp).
CommandAction add_index(CLI::App& command);

}  // namespace ontologie::cli

#endif  // ONTOLOGIE_CLI_COMMANDS_H_
