#include "ontologie/exchange/storable.h"

#include <algorithm>

#include "ontologie/exchange/text_quote.h"

namespace ontologie::exchange {
namespace {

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

}  // namespace

StoreRules tool_rules() { return {60, false, true, true}; }
StoreRules server_rules() { return {78, true, false, false}; }

std::vector<Problem> unstorable(const Document& doc, const StoreRules& rules) {
  std::vector<Problem> problems;
  for (const SourceTerm& term : doc.terms) {
    std::string fault = term_fault(term.text, rules);
    if (!fault.empty()) problems.push_back({term.line, "term " + quoted(term.text) + " " + fault});
  }
  if (!rules.self_relation)
    for (const SourceRelation& rel : doc.relations)
      if (rel.general == rel.specific)
        problems.push_back(
            {rel.line, "relation of " + quoted(doc.terms[rel.general].text) + " to itself"});
  std::stable_sort(problems.begin(), problems.end(),
                   [](const Problem& a, const Problem& b) { return a.line < b.line; });
  return problems;
}

}  // namespace ontologie::exchange
