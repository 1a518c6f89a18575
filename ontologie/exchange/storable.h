// What a table layout's own program could have stored, checked before an
// import writes anything: the command tool takes lowercase letters and
// digits, at most 60 of them, the empty term included, and relates a term
// to itself; the server takes letters and digits, one to 78 of them, and
// never relates a term to itself.
#ifndef ONTOLOGIE_EXCHANGE_STORABLE_H_
#define ONTOLOGIE_EXCHANGE_STORABLE_H_

#include <cstddef>
#include <string>
#include <vector>

#include "ontologie/exchange/model.h"

namespace ontologie::exchange {

struct StoreRules {
  std::size_t max_length;
  bool capitals;       // A to Z allowed besides a to z and digits
  bool empty_term;     // the empty text is a term
  bool self_relation;  // a term may generalise itself
};

StoreRules tool_rules();
StoreRules server_rules();

// One item that cannot be stored, and the line that named it.
struct Problem {
  unsigned line;
  std::string message;
};

// Every term and relation of `doc` that `rules` refuse, by line; empty when
// all of it can be stored.
std::vector<Problem> unstorable(const Document& doc, const StoreRules& rules);

// Removes from `doc` what `rules` refuse: the terms, the relations that
// name one of them, and the self-relations that are not allowed. Returns
// every item removed, by line.
std::vector<Problem> remove_unstorable(Document& doc, const StoreRules& rules);

}  // namespace ontologie::exchange

#endif  // ONTOLOGIE_EXCHANGE_STORABLE_H_
