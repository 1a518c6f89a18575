#include "ontologie/exchange/model.h"

namespace ontologie::exchange {

std::size_t DocumentBuilder::term(const std::string& text, unsigned line) {
  auto [it, added] = position_.try_emplace(text, doc_.terms.size());
  if (added) doc_.terms.push_back({text, line});
  return it->second;
}

void DocumentBuilder::relation(std::size_t general, std::size_t specific, unsigned line) {
  if (pairs_.insert(std::uint64_t(general) << 32 | std::uint64_t(specific)).second)
    doc_.relations.push_back({general, specific, line});
}

}  // namespace ontologie::exchange
