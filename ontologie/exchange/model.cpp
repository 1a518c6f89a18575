/*
 * Collects what a reader finds into a Document, with each term and relation held once. Readers
 * pass a text to term() and use the position it returns in relation(), so both terms of a relation
 * come first.
 */
#include "ontologie/exchange/model.h"

#include "ontologie/exchange/input_limits.h"
#include "ontologie/exchange/text_quote.h"
#include "ontologie/exchange/utf8.h"

namespace ontologie::exchange {

std::size_t DocumentBuilder::term(std::string_view text, unsigned line) {
  if (text.size() > limits::kTermBytes)
    throw InputError(line, "the term " + quoted(text) + " is longer than " +
                               std::to_string(limits::kTermBytes) + " bytes");
  if (!is_utf8(text)) throw InputError(line, "the term " + quoted(text) + " is not UTF-8 text");
  // No writer can write a NUL character: C strings end there.
  if (text.find('\0') != std::string::npos)
    throw InputError(line, "the term " + quoted(text) + " holds a NUL character");
  // The next free position is offered for a new text. Getting it back means the text is new, and
  // it must be appended at once, since the index reads texts through doc_.terms.
  std::size_t position = position_.find_or_add(text, doc_.terms.size());
  if (position == doc_.terms.size()) doc_.terms.push_back({std::string(text), line});
  return position;
}

void DocumentBuilder::reserve_terms(std::size_t count) {
  doc_.terms.reserve(count);
  position_.reserve(count);
}

void DocumentBuilder::reserve_relations(std::size_t count) {
  doc_.relations.reserve(count);
  pairs_.reserve(count);
}

// Calling term() after this would no longer find the earlier terms.
void DocumentBuilder::done_with_terms() { position_ = FlatTextIndex<TermText>{TermText{&doc_}}; }

void DocumentBuilder::relation(std::size_t general, std::size_t specific, unsigned line) {
  // Both positions must fit 32 bits to share one key: general 1 and specific 0 give 4294967296.
  if (pairs_.insert(std::uint64_t(general) << 32 | std::uint64_t(specific)))
    doc_.relations.push_back({std::uint32_t(general), std::uint32_t(specific), line});
}

}  // namespace ontologie::exchange
