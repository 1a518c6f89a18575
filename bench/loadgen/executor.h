// One lock-step connection of a load run: something that takes a request
// and answers with the reply line that the server gives for it.
#ifndef ONTOLOGIE_BENCH_LOADGEN_EXECUTOR_H_
#define ONTOLOGIE_BENCH_LOADGEN_EXECUTOR_H_

#include <string>

#include "bench/loadgen/mix.h"

namespace loadgen {

class Executor {
 public:
  virtual ~Executor() = default;
  // Runs one request and leaves its reply in `reply`. False when the
  // connection failed, with the reason in `error`; the executor is then
  // of no further use.
  virtual bool run(const Request& request, std::string* reply, std::string* error) = 0;
};

}  // namespace loadgen

#endif  // ONTOLOGIE_BENCH_LOADGEN_EXECUTOR_H_
