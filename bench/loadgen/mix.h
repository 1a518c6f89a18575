// The request mixes that a load run repeats on every connection. Each
// connection works on terms of its own, so the runs of different
// connections never meet, and a finished cycle leaves the tables as it
// found them.
#ifndef ONTOLOGIE_BENCH_LOADGEN_MIX_H_
#define ONTOLOGIE_BENCH_LOADGEN_MIX_H_

#include <string>
#include <vector>

namespace loadgen {

enum class Command { INSTERM, REMTERM, INSREL, REMREL, GENERAL };
constexpr int kCommandKinds = 5;

const char* command_word(Command command);

struct Request {
  Command command;
  std::string arg1;
  std::string arg2;      // only for relations
  std::string expected;  // the reply the request must get, LF included

  // The request line as the protocol carries it, LF included.
  std::string line() const;
};

struct MixSpec {
  std::string name;          // "cycle", "size", "insterm" or "general"
  std::string prefix;        // makes this run's terms unlike any other run's
  std::string general_term;  // "size", "general": a stored term with one generalisation
  std::string general_name;  // "size", "general": that generalisation's text
};

// "cycle": insterm a, insterm b, insrel a b, general b, remrel a b,
// remterm a, remterm b. "size": insterm n, general of the stored term,
// remterm n. "insterm": insterm of a new term alone (the term stays).
// "general": general of the stored term alone. Throws std::invalid_argument for another name.
std::vector<Request> mix_requests(const MixSpec& spec, int connection, long iteration);

}  // namespace loadgen

#endif  // ONTOLOGIE_BENCH_LOADGEN_MIX_H_
