// The generated part of the benchmarks' README: everything between the
// line "<!-- summary:begin -->" and the line "<!-- summary:end -->".
#ifndef ONTOLOGIE_BENCH_LOADGEN_README_BLOCK_H_
#define ONTOLOGIE_BENCH_LOADGEN_README_BLOCK_H_

#include <string>

namespace loadgen {

// `readme` with the text between its markers replaced by `block` (which
// should end with a LF); the markers and the rest stay. False when either
// marker is missing or they are in the wrong order.
bool replace_block(const std::string& readme, const std::string& block, std::string* updated);

}  // namespace loadgen

#endif  // ONTOLOGIE_BENCH_LOADGEN_README_BLOCK_H_
