// diff: what importing a file with --sync would change, or what differs
// between two files.
#include <memory>
#include <nlohmann/json.hpp>

#include "cli/commands.h"
#include "cli/diff_output.h"
#include "cli/import_source.h"
#include "ontologie/exchange/json_text.h"

namespace ontologie::cli {

namespace {

// Filled during the parse and read by the action. One input_format covers both files when two are
// given.
struct DiffArguments {
  std::vector<std::string> files;
  std::string input_format;
  std::string format = "text";
};

// Starting from an array, not a default json value, makes an empty list print as [] instead of
// null.
nlohmann::json pairs_json(const std::vector<TextPair>& pairs) {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& [general, specific] : pairs)
    list.push_back({{"general", general}, {"specific", specific}});
  return list;
}

}  // namespace

// Nothing is sorted here: the order in diff's lists is the order printed, so they must arrive
// sorted to keep the format that diff_output.h promises.
void print_diff(std::ostream& out, const OntologyDiff& diff, bool json) {
  if (json) {
    nlohmann::json body = {
        {"terms", {{"removed", diff.terms_removed}, {"added", diff.terms_added}}},
        {"relations",
         {{"removed", pairs_json(diff.relations_removed)},
          {"added", pairs_json(diff.relations_added)}}}};
    out << ontologie::exchange::json_text(body) << '\n';
    return;
  }
  for (const std::string& term : diff.terms_removed) out << "-term\t" << term << '\n';
  for (const std::string& term : diff.terms_added) out << "+term\t" << term << '\n';
  for (const auto& [general, specific] : diff.relations_removed)
    out << "-relation\t" << general << '\t' << specific << '\n';
  for (const auto& [general, specific] : diff.relations_added)
    out << "+relation\t" << general << '\t' << specific << '\n';
}

CommandAction add_diff(CLI::App& command) {
  auto arguments = std::make_shared<DiffArguments>();
  command
      .add_option("FILE", arguments->files,
                  "a file to compare with the stored ontology, or two files to compare")
      ->required()
      ->expected(1, 2);
  command
      .add_option("--input-format", arguments->input_format,
                  "turtle, ntriples, csv or json (default: by each file's extension, else turtle)")
      ->check(CLI::IsMember({"turtle", "ntriples", "csv", "json"}));
  command.add_option("--format", arguments->format, "text or json")
      ->check(CLI::IsMember({"text", "json"}))
      ->capture_default_str();
  return [arguments](Context& ctx) {
    const std::vector<std::string>& files = arguments->files;
    // The last file is the side compared towards: one file is set against the stored ontology, and
    // of two the first is the old side. For a.csv and b.csv, a term only in b.csv is printed as
    // +term. Reading it before ctx.db() is called lets a failure to read end the run without a
    // connection.
    TextOntology to = text_ontology(read_document(files.back(), arguments->input_format));
    TextOntology from = files.size() == 2
                            ? text_ontology(read_document(files.front(), arguments->input_format))
                            : stored_text_ontology(ctx.db(), ctx.layout());
    OntologyDiff diff = diff_ontologies(from, to);
    print_diff(ctx.out(), diff, arguments->format == "json");
    // A difference counts as a finding, so a script can tell from the status alone whether the two
    // sides agree.
    return diff.empty() ? EXIT_OK : EXIT_NOT_FOUND;
  };
}

}  // namespace ontologie::cli
