/*
 * Builds the requests of one cycle together with the exact reply each must get. mix_requests picks
 * the builder by the mix's name, and Request::line writes a request as the server reads it.
 * Replies are compared byte for byte, so the expected texts include the LF. Term names carry
 * connection and iteration, which keeps parallel connections off each other's terms.
 */
#include "bench/loadgen/mix.h"

#include <stdexcept>

namespace loadgen {

namespace {

// The role letter also separates the two numbers: prefix "t", connection 2, role 'a' and iteration
// 5 give "tc2a5", and connection 1 with iteration 23 cannot clash with 12 and 3.
std::string term_name(const MixSpec& spec, int connection, long iteration, char role) {
  return spec.prefix + "c" + std::to_string(connection) + role + std::to_string(iteration);
}

// The order is part of the check: each request relies on those before it. The relation is removed
// before its terms, because deleting a term deletes its relations and the expected "relation
// deleted" would not come. A full cycle leaves none of its terms behind.
std::vector<Request> cycle(const MixSpec& spec, int connection, long iteration) {
  std::string a = term_name(spec, connection, iteration, 'a');
  std::string b = term_name(spec, connection, iteration, 'b');
  return {
      {Command::INSTERM, a, "", "ok: term added\n"},
      {Command::INSTERM, b, "", "ok: term added\n"},
      {Command::INSREL, a, b, "ok: relation added\n"},
      {Command::GENERAL, b, "", a + "\n"},
      {Command::REMREL, a, b, "ok: relation deleted\n"},
      {Command::REMTERM, a, "", "ok: term deleted\n"},
      {Command::REMTERM, b, "", "ok: term deleted\n"},
  };
}

// Adds and removes one term, so the table keeps its size while being measured. general_term must
// already be stored with general_name as its generalisation, or the second reply counts as wrong.
std::vector<Request> size_probe(const MixSpec& spec, int connection, long iteration) {
  std::string fresh = term_name(spec, connection, iteration, 'n');
  return {
      {Command::INSTERM, fresh, "", "ok: term added\n"},
      {Command::GENERAL, spec.general_term, "", spec.general_name + "\n"},
      {Command::REMTERM, fresh, "", "ok: term deleted\n"},
  };
}

// One command kind alone, so that a gap cannot hide in the mix: new terms
// that stay (the table grows by the run's count), or the generalisation of
// one stored term.
std::vector<Request> insterm_only(const MixSpec& spec, int connection, long iteration) {
  return {{Command::INSTERM, term_name(spec, connection, iteration, 'i'), "", "ok: term added\n"}};
}

// Each call gives the same request, so connection and iteration are not used.
std::vector<Request> general_only(const MixSpec& spec, int, long) {
  return {{Command::GENERAL, spec.general_term, "", spec.general_name + "\n"}};
}

}  // namespace

const char* command_word(Command command) {
  switch (command) {
    case Command::INSTERM:
      return "insterm";
    case Command::REMTERM:
      return "remterm";
    case Command::INSREL:
      return "insrel";
    case Command::REMREL:
      return "remrel";
    case Command::GENERAL:
      return "general";
  }
  return "?";
}

std::string Request::line() const {
  std::string text = command_word(command);
  text += " " + arg1;
  // Only the relation commands take a second word: "insrel a b", but "general b".
  if (command == Command::INSREL || command == Command::REMREL) text += " " + arg2;
  return text + "\n";
}

// The name must match exactly; an unknown one throws, so a mistyped mix does not run as an empty
// one.
std::vector<Request> mix_requests(const MixSpec& spec, int connection, long iteration) {
  if (spec.name == "cycle") return cycle(spec, connection, iteration);
  if (spec.name == "size") return size_probe(spec, connection, iteration);
  if (spec.name == "insterm") return insterm_only(spec, connection, iteration);
  if (spec.name == "general") return general_only(spec, connection, iteration);
  throw std::invalid_argument("unknown mix: " + spec.name);
}

}  // namespace loadgen
