/*
 * Keeps a count and shows it with its average rate since construction. add() redraws at intervals,
 * and done(), also run by the destructor, draws the last state and ends the line.
 */
#include "ontologie/exchange/progress.h"

#include <chrono>
#include <cstdio>
#include <utility>

namespace ontologie::exchange {
namespace {

const double kRedrawSeconds = 0.2;

}  // namespace

Progress::Progress(std::ostream& err, bool wanted, std::string what, Clock clock)
    : err_(err), wanted_(wanted), what_(std::move(what)), clock_(std::move(clock)) {
  start_ = drawn_ = wanted_ ? clock_() : 0;
}

Progress::~Progress() { done(); }

double Progress::steady_seconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void Progress::add(unsigned long long n) {
  count_ += n;
  if (!wanted_ || finished_) return;
  // The clock is read once per 1024 items, so that counting stays cheap.
  if (count_ / 1024 == (count_ - n) / 1024) return;
  if (clock_() - drawn_ >= kRedrawSeconds) draw();
}

void Progress::done() {
  if (!wanted_ || finished_) return;
  draw();
  err_ << '\n' << std::flush;
  finished_ = true;
}

void Progress::draw() {
  drawn_ = clock_();
  double elapsed = drawn_ - start_;
  char line[160];
  // The line returns to column one and erases leftovers of a longer predecessor; snprintf cuts it
  // at 159 characters.
  std::snprintf(line, sizeof line, "\rontologie: %llu %s, %.0f/s\x1b[K", count_, what_.c_str(),
                elapsed > 0 ? count_ / elapsed : 0.0);
  err_ << line << std::flush;
}

}  // namespace ontologie::exchange
