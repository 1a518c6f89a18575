// Fills the tables with terms for the table-size runs, in either layout.
//
// Term i is named "p<i>" and has the identifier i + 1; every term but p0
// has one generalisation, p<(i-1)/2>, so the relations form a binary tree
// as large as the terms. The extras are a term "wide" with the fifty
// generalisations "wideg1".."wideg50", identifiers from 9000001 on. New
// terms that the runs insert get identifiers from 10000001 on, above both
// (the extras preload sets the counter there).
#ifndef ONTOLOGIE_BENCH_LOADGEN_PRELOAD_H_
#define ONTOLOGIE_BENCH_LOADGEN_PRELOAD_H_

#include "bench/loadgen/db_settings.h"

namespace loadgen {

enum class Layout { SERVER, TOOL };

struct PreloadSpec {
  Layout layout = Layout::SERVER;
  long from = 0;        // first term index to add
  long to = 0;          // one past the last
  bool reset = false;   // empty both tables first
  bool extras = false;  // add "wide" and its generalisations
};

constexpr long kWideId = 9000001;
constexpr int kWideGeneralisations = 50;
constexpr long kFirstNewId = 10000001;

// Throws std::runtime_error with the database's message on failure.
void preload(const DbTarget& target, const PreloadSpec& spec);

}  // namespace loadgen

#endif  // ONTOLOGIE_BENCH_LOADGEN_PRELOAD_H_
