// draw: a picture of a term's neighbourhood, its generalisations up to N
// steps above and its specialisations down to N steps below.
#include <memory>

#include "cli/commands.h"
#include "ontologie/exchange/picture.h"
#include "ontologie/exchange/render.h"
#include "ontologie/queries.h"

namespace ontologie::cli {
namespace {

struct DrawOptions {
  std::string term;
  unsigned up = 1;
  unsigned down = 1;
  std::size_t max_terms = kPictureTerms;
  std::string output;
};

// The refusal of a neighbourhood too large to draw, with the way out.
Error too_many_terms(const DrawOptions& options, const Neighbourhood& found) {
  // When the count was cut short, found.terms is only a lower bound, hence the "more than".
  std::string count = (found.counted_all ? "" : "more than ") + std::to_string(found.terms);
  std::string most = std::to_string(options.max_terms) + (options.max_terms == 1 ? " is" : " are");
  return Error(ErrorKind::bad_input, "draw: the picture of " + options.term + " would hold " +
                                         count + " terms, and at most " + most +
                                         " drawn; choose fewer steps with --up and --down (now " +
                                         std::to_string(options.up) + " and " +
                                         std::to_string(options.down) + "), or raise --max-terms");
}

int run_draw(const DrawOptions& options, Context& ctx) {
  // The file name is checked before ctx.db() connects, so a wrong extension costs no query.
  std::optional<std::string> format = exchange::picture_format(options.output);
  if (!format) throw Error(ErrorKind::bad_input, "-o: the file name must end in .svg or .png");
  Neighbourhood found = neighbourhood(ctx.db(), ctx.layout(), options.term, options.up,
                                      options.down, options.max_terms);
  // The limit itself is still drawn: with --max-terms 5 a picture of five terms passes and one of
  // six is refused.
  if (found.terms > options.max_terms) throw too_many_terms(options, found);
  try {
    exchange::DotOptions dot;
    // Only PNG sets a resolution here; SVG keeps the default of DotOptions. The one dot.dpi goes
    // both to picture_dot and to render, so the two cannot disagree.
    if (*format == "png") dot.dpi = exchange::kPictureDpi;
    exchange::render(exchange::picture_dot(found.picture, dot), *format, options.output, dot.dpi);
  } catch (const exchange::RenderError& e) {
    // Turned into an Error, the type run_parsed catches, so that the run ends with the status for
    // failed output and a message naming the file.
    throw Error::in_file(options.output, 0, e.what(), ErrorKind::output_failed);
  }
  return EXIT_OK;
}

}  // namespace

CommandAction add_draw(CLI::App& command) {
  // Shared with the returned action because CLI11 writes into it during the parse, after add_draw
  // has returned.
  auto options = std::make_shared<DrawOptions>();
  command.add_option("TERM", options->term, "the term at the centre")->required();
  command.add_option("--up", options->up, "steps of generalisations to show")
      ->capture_default_str();
  command.add_option("--down", options->down, "steps of specialisations to show")
      ->capture_default_str();
  // Zero is refused here but accepted by --up and --down, which carry no check.
  command.add_option("--max-terms", options->max_terms, "the most terms the picture may hold")
      ->type_name("N")
      ->check(CLI::PositiveNumber)
      ->capture_default_str();
  command.add_option("-o,--output", options->output, "picture to write, FILE.svg or FILE.png")
      ->type_name("FILE")
      ->required();
  return [options](Context& ctx) { return run_draw(*options, ctx); };
}

}  // namespace ontologie::cli
