// history: the record of changes: its entries newest first, one entry's
// rows, and switching it on and off.
#include <memory>

#include "cli/commands.h"
#include "ontologie/change_json.h"
#include "ontologie/change_text.h"
#include "ontologie/changes.h"
#include "ontologie/exchange/json_text.h"
#include "ontologie/exchange/text_quote.h"
#include "ontologie/history.h"

namespace ontologie::cli {

namespace {

void print_status(std::ostream& out, const RecordStatus& status) {
  switch (status.state) {
    case RecordStatus::State::absent:
      out << "off: never enabled in this database (history enable starts it)\n";
      break;
    case RecordStatus::State::on:
      out << "on since " << status.since << " (entry " << status.since_entry << ")\n";
      break;
    case RecordStatus::State::off:
      // A since_entry of 0 means that no entry records the switching off, so there is no time to
      // give.
      if (status.since_entry != 0)
        out << "off since " << status.since << " (entry " << status.since_entry << ")\n";
      else
        out << "off: its triggers are gone, without an entry saying so (ontcomm newont makes the "
               "tables anew without them); history enable starts it again\n";
      break;
    case RecordStatus::State::broken:
      out << "broken, on since " << status.since << " (entry " << status.since_entry
          << "); history enable mends it\n";
      break;
  }
  for (const std::string& problem : status.problems) out << problem << '\n';
}

int enable(Context& ctx) {
  RecordStatus status = record_status(ctx.db(), ctx.layout());
  // Only a record that is fully on is left alone; absent, off and broken ones all go on to
  // enable_record, which is how a broken one gets mended.
  if (status.state == RecordStatus::State::on) {
    ctx.out() << "on already since " << status.since << " (entry " << status.since_entry << ")\n";
    return EXIT_OK;
  }
  long long entry = enable_record(ctx.db(), ctx.layout(), "");
  ChangeCounts counts = count_entry_rows(ctx.db(), entry);
  ctx.out() << "on from entry " << entry << ", which holds the "
            << exchange::counted(counts.terms_added, "term") << " and "
            << exchange::counted(counts.relations_added, "relation") << " stored\n";
  return EXIT_OK;
}

int disable(Context& ctx) {
  // An entry number of 0 means that recording was off already. Both outcomes return success, so
  // the command can be repeated.
  long long entry = disable_record(ctx.db(), ctx.layout(), "");
  if (entry == 0)
    ctx.out() << "off already\n";
  else
    ctx.out() << "off from entry " << entry << '\n';
  return EXIT_OK;
}

struct ListArguments {
  std::string term, since, by, format = "text";
  long long before = 0;
  std::size_t limit = 0;  // 0: every entry, a page at a time
  std::size_t rows = 10;
  long long show = 0;
};

const std::size_t kPage = 100;

// A row as fields: the action and its texts (a relation's general term first).
void print_row(std::ostream& out, const ChangeRow& row) {
  if (row.action == "start") {
    out << "\tstart\n";
    return;
  }
  out << '\t' << row.action << '\t' << row_term(row);
  // The two term actions carry one text; whatever other action gets here is printed with two, so a
  // new action with a single text must be named in this test.
  if (row.action != "add_term" && row.action != "remove_term") out << '\t' << row_other_term(row);
  out << '\n';
}

void print_entry(std::ostream& out, const ChangeEntry& entry, bool rows_wanted) {
  out << entry.id << '\t' << entry.at << '\t' << entry.who() << '\t'
      << (entry.program.empty() ? "-" : entry.program) << '\t' << entry.summary << '\n';
  for (const ChangeRow& row : entry.rows) print_row(out, row);
  // With --rows 0 the caller asked for entries alone, so the count of hidden rows is left out too.
  if (rows_wanted && entry.more_rows > 0)
    out << "\t... " << entry.more_rows << " more (ontologie history show " << entry.id << ")\n";
}

// Every entry that passes, a page at a time (or one page of --limit), in
// the chosen format.
int list(Context& ctx, const ListArguments& arguments) {
  ChangeFilter filter;
  filter.term = arguments.term;
  filter.by = arguments.by;
  // Done before the opening of the JSON is written, so that a text parse_since refuses leaves no
  // half document on standard output.
  if (!arguments.since.empty()) parse_since(arguments.since, filter);
  filter.before = arguments.before;
  filter.rows = arguments.rows;
  // Without --limit the loop asks for pages of 100 until next_before is 0: 250 entries take three,
  // of 100, 100 and 50. With --limit 30 it runs once, for a page of 30.
  filter.limit = arguments.limit > 0 ? arguments.limit : kPage;
  const bool json = arguments.format == "json";
  std::ostream& out = ctx.out();
  if (json) out << "{\"changes\":[";
  bool first = true;
  ChangePage page;
  do {
    page = list_changes(ctx.db(), filter);
    for (const ChangeEntry& entry : page.entries) {
      if (json)
        out << (first ? "" : ",") << '\n' << exchange::json_text(change_entry_json(entry));
      else
        print_entry(out, entry, arguments.rows > 0);
      first = false;
    }
    // The next page starts below this one's end by entry number, so entries added while the
    // listing runs do not shift it.
    filter.before = page.next_before;
  } while (arguments.limit == 0 && page.next_before != 0);
  if (json) {
    // Stays null unless --limit stopped the listing with entries left; the number is then what
    // --before takes for the next page.
    nlohmann::json next = nullptr;
    if (page.next_before != 0) next = {{"before", page.next_before}};
    out << "\n],\"next\":" << next.dump() << "}\n";
  }
  return EXIT_OK;
}

// Every row of one entry, however many.
int show(Context& ctx, const ListArguments& arguments) {
  // The 0 asks for the entry without its rows, which are read one at a time below; the JSON branch
  // counts on the list being empty.
  ChangeEntry entry = change_entry(ctx.db(), arguments.show, 0);
  std::ostream& out = ctx.out();
  if (arguments.format == "json") {
    nlohmann::json body = change_entry_json(entry);
    // This field would tell of rows held back, while here every row is written.
    body.erase("more_rows");
    std::string text = exchange::json_text(body);
    // The rows, which may be millions, are written one by one in place of
    // the empty list.
    std::size_t rows = text.find("\"rows\":[]");
    // The text is split at "rows":[], nine characters, and its second half resumes past them at
    // rows + 9. A summary holding the same characters cannot match, because JSON escapes the
    // quotes inside a string. Spaces added to json_text's output would break the search.
    out << text.substr(0, rows) << "\"rows\":[";
    bool first = true;
    each_change_row(ctx.db(), entry.id, [&](const ChangeRow& row) {
      out << (first ? "" : ",") << '\n' << exchange::json_text(change_row_json(row));
      first = false;
    });
    out << "\n]" << text.substr(rows + 9) << '\n';
    return EXIT_OK;
  }
  // The same columns as in print_entry, repeated because the rows come from each_change_row and
  // not from entry.rows; change both together.
  out << entry.id << '\t' << entry.at << '\t' << entry.who() << '\t'
      << (entry.program.empty() ? "-" : entry.program) << '\t' << entry.summary << '\n';
  each_change_row(ctx.db(), entry.id, [&out](const ChangeRow& row) { print_row(out, row); });
  return EXIT_OK;
}

}  // namespace

CommandAction add_history(CLI::App& command) {
  auto arguments = std::make_shared<ListArguments>();
  command.add_option("--term", arguments->term, "only entries that name this term")
      ->type_name("TERM");
  command
      .add_option("--since", arguments->since, "only entries after entry ID, or from TIME (UTC)")
      ->type_name("TIME|ID");
  command.add_option("--by", arguments->by, "only entries of this person, account or program")
      ->type_name("WHO");
  command.add_option("--before", arguments->before, "only entries before entry ID (the next page)")
      ->type_name("ID");
  // The range refuses --limit 0, which keeps 0 free to mean that the option was not given.
  command.add_option("--limit", arguments->limit, "at most N entries (default: all)")
      ->type_name("N")
      ->check(CLI::Range(1, 1000));
  command.add_option("--rows", arguments->rows, "rows shown with each entry")
      ->type_name("N")
      ->capture_default_str();
  command.add_option("--format", arguments->format, "text or json")
      ->check(CLI::IsMember({"text", "json"}))
      ->capture_default_str();
  CLI::App* entry = command.add_subcommand("show", "one entry with every row it changed");
  entry->add_option("ID", arguments->show, "the entry's number")->required();
  CLI::App* on = command.add_subcommand("enable", "start recording changes on these tables");
  CLI::App* off = command.add_subcommand("disable", "stop recording changes (the record stays)");
  CLI::App* state = command.add_subcommand("status", "whether changes are recorded, since when");
  for (CLI::App* sub : {entry, on, off, state}) sub->allow_extras();
  // None of the subcommands is required, so plain history falls through to list. The App pointers
  // belong to command, which is still alive when the action runs.
  return [arguments, entry, on, off, state](Context& ctx) -> int {
    if (entry->parsed()) return show(ctx, *arguments);
    if (on->parsed()) return enable(ctx);
    if (off->parsed()) return disable(ctx);
    if (state->parsed()) {
      RecordStatus status = record_status(ctx.db(), ctx.layout());
      print_status(ctx.out(), status);
      // Only a record that is on gives success; a broken one counts as a finding, like absent and
      // off.
      return status.state == RecordStatus::State::on ? EXIT_OK : EXIT_NOT_FOUND;
    }
    return list(ctx, *arguments);
  };
}

}  // namespace ontologie::cli
