// Fuzzes the CSV reader: any input is refused with a line or read, and
// what is read round-trips through the CSV writer.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/reader_round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::check_round_trip(fuzz::Format::CSV, data, size);
  return 0;
}
