/*
 * Checks a document's terms and relations against a set of storage rules, either listing what they
 * refuse or cutting it out. Both paths judge a term by the same fault text, where an empty text
 * means it is accepted, and sort their findings by line. Removal also renumbers the relations,
 * since these refer to terms by position.
 */
#include "ontologie/exchange/storable.h"

#include <algorithm>
#include <cstdint>

#include "ontologie/exchange/text_quote.h"

namespace ontologie::exchange {
namespace {

// Works on single bytes, so each byte of a multi-byte UTF-8 letter is refused.
bool allowed_char(char c, bool capitals) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || (capitals && c >= 'A' && c <= 'Z');
}

// Why `text` cannot be a term, or the empty text when it can.
std::string term_fault(const std::string& text, const StoreRules& rules) {
  if (text.empty() && !rules.empty_term) return "is empty";
  if (text.size() > rules.max_length)
    return "is longer than " + std::to_string(rules.max_length) + " characters";
  for (char c : text)
    if (!allowed_char(c, rules.capitals))
      return rules.capitals ? "holds a character other than letters and digits"
                            : "holds a character other than lowercase letters and digits";
  return "";
}

// Stable, so findings on one line stay in the order found, terms before relations; a document read
// without lines has 0 throughout and keeps that order entirely.
void by_line(std::vector<Problem>& problems) {
  std::stable_sort(problems.begin(), problems.end(),
                   [](const Problem& a, const Problem& b) { return a.line < b.line; });
}

}  // namespace

StoreRules tool_rules() { return {60, false, true, true}; }
StoreRules server_rules() { return {78, true, false, false}; }

std::vector<Problem> unstorable(const Document& doc, const StoreRules& rules) {
  std::vector<Problem> problems;
  for (const SourceTerm& term : doc.terms) {
    std::string fault = term_fault(term.text, rules);
    if (!fault.empty()) problems.push_back({term.line, "term " + quoted(term.text) + " " + fault});
  }
  // A relation that names a refused term is not reported here, unlike in remove_unstorable.
  if (!rules.self_relation)
    for (const SourceRelation& rel : doc.relations)
      if (rel.general == rel.specific)
        problems.push_back(
            {rel.line, "relation of " + quoted(doc.terms[rel.general].text) + " to itself"});
  by_line(problems);
  return problems;
}

std::vector<Problem> remove_unstorable(Document& doc, const StoreRules& rules) {
  std::vector<Problem> removed;
  Document kept;
  constexpr std::size_t kGone = SIZE_MAX;
  // With terms a, B, c under tool_rules, this becomes 0, kGone, 1, and a relation from position 2
  // to 0 is kept as 1 to 0.
  std::vector<std::size_t> position(doc.terms.size(), kGone);  // in `kept`
  for (std::size_t i = 0; i < doc.terms.size(); ++i) {
    const SourceTerm& term = doc.terms[i];
    std::string fault = term_fault(term.text, rules);
    if (!fault.empty()) {
      removed.push_back({term.line, "term " + quoted(term.text) + " " + fault});
      continue;
    }
    position[i] = kept.terms.size();
    // Copied rather than moved, because the relation messages below still read the texts in `doc`.
    kept.terms.push_back(term);
  }
  for (const SourceRelation& rel : doc.relations) {
    const std::string& general = doc.terms[rel.general].text;
    const std::string& specific = doc.terms[rel.specific].text;
    // Tested first, since kGone must never be narrowed into a 32-bit position.
    if (position[rel.general] == kGone || position[rel.specific] == kGone)
      removed.push_back({rel.line, "relation of " + quoted(specific) + " to " + quoted(general) +
                                       ", which names a term left out"});
    else if (rel.general == rel.specific && !rules.self_relation)
      removed.push_back({rel.line, "relation of " + quoted(general) + " to itself"});
    else
      kept.relations.push_back(
          {std::uint32_t(position[rel.general]), std::uint32_t(position[rel.specific]), rel.line});
  }
  kept.warnings = std::move(doc.warnings);
  doc = std::move(kept);
  by_line(removed);
  return removed;
}

}  // namespace ontologie::exchange
