// terms and relations: the whole ontology as sorted lines.
#include "cli/commands.h"
#include "ontologie/queries.h"

namespace ontologie::cli {

CommandAction add_terms(CLI::App&) {
  return [](Context& ctx) {
    // Terms are printed as each_term delivers them; nothing is collected or sorted here.
    each_term(ctx.db(), ctx.layout(), [&ctx](std::string_view term) { ctx.out() << term << '\n'; });
    return EXIT_OK;
  };
}

CommandAction add_relations(CLI::App&) {
  return [](Context& ctx) {
    // On each line the general term comes first, then a tab and the specific one.
    each_relation(ctx.db(), ctx.layout(),
                  [&ctx](std::string_view general, std::string_view specific) {
                    ctx.out() << general << '\t' << specific << '\n';
                  });
    return EXIT_OK;
  };
}

}  // namespace ontologie::cli
