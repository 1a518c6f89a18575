// The order in which people read numbered names: runs of digits compare by
// their value, so that wide2 comes before wide10.
#ifndef ONTOLOGIE_EXCHANGE_NATURAL_ORDER_H_
#define ONTOLOGIE_EXCHANGE_NATURAL_ORDER_H_

#include <string_view>

namespace ontologie::exchange {

// Whether a comes before b: text between digits compares byte by byte, a
// run of digits by its value (leading zeros aside), and texts that this
// leaves equal ("a01" and "a1") byte by byte, so that the order is total.
bool natural_less(std::string_view a, std::string_view b);

}  // namespace ontologie::exchange

#endif  // ONTOLOGIE_EXCHANGE_NATURAL_ORDER_H_
