// Progress of long work on a terminal: one line on standard error, redrawn
// a few times a second, with the count so far and the rate. Nothing at all
// when it is not wanted (standard error is no terminal).
#ifndef ONTOLOGIE_EXCHANGE_PROGRESS_H_
#define ONTOLOGIE_EXCHANGE_PROGRESS_H_

#include <functional>
#include <ostream>
#include <string>

namespace ontologie::exchange {

class Progress {
 public:
  using Clock = std::function<double()>;  // seconds, monotonic

  // `what` names the counted things and the work: "terms exported".
  Progress(std::ostream& err, bool wanted, std::string what, Clock clock = steady_seconds);
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // Counts n more; redraws when the last drawing is old enough.
  void add(unsigned long long n = 1);
  // Draws the final count and ends the line; later calls do nothing.
  void done();

  static double steady_seconds();

 private:
  void draw();

  std::ostream& err_;
  bool wanted_;
  std::string what_;
  Clock clock_;
  double start_, drawn_;
  unsigned long long count_ = 0;
  bool finished_ = false;
};

}  // namespace ontologie::exchange

#endif  // ONTOLOGIE_EXCHANGE_PROGRESS_H_
