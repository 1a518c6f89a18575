/*
 * Answers what an edit must know before it writes: whether a text can be stored, which row holds
 * it, whether a term is still as expected, and which path leads up from one term to another. Apart
 * from a missing row in stored_id and a missing path in path_up, which are ordinary answers, a
 * failed check is raised as an Error that ends the edit. path_up searches breadth first in two
 * ways that share the same bookkeeping, and path_texts turns that into the path.
 */
#include "ontologie/edit_checks.h"

#include <algorithm>
#include <unordered_map>

#include "ontologie/traversal.h"

namespace ontologie {

// With lowercase only, no empty term and a maximum of 78 this gives "ASCII lowercase letters and
// digits only, 1 to 78 of them"; where the empty term is allowed, the end reads "at most 78 of
// them".
std::string term_rule(const Layout& layout) {
  std::string letters = layout.uppercase ? "letters" : "lowercase letters";
  std::string lowest = layout.empty_term ? "at most " : "1 to ";
  return "ASCII " + letters + " and digits only, " + lowest +
         std::to_string(layout.max_term_length) + " of them";
}

void check_storable(const Layout& layout, const std::string& text) {
  if (!storable_term(layout, text)) throw UnstorableTerm(layout, text);
}

std::optional<TermId> stored_id(Database& db, const Layout& layout, const std::string& text) {
  std::vector<TermId> ids;
  try {
    ids = term_ids(db, layout, text);
  } catch (const Error& error) {
    // Only not_found means that the text is absent. Any other error must pass through, or a failed
    // query would look like a free name.
    if (error.kind() == ErrorKind::not_found) return std::nullopt;
    throw;
  }
  if (ids.size() > 1) {
    throw Error(ErrorKind::conflict, text + " is stored " + std::to_string(ids.size()) +
                                         " times; ontologie check lists such terms, and one of "
                                         "the rows must go before the term can be edited");
  }
  return ids.front();
}

TermId one_id(Database& db, const Layout& layout, const std::string& text) {
  std::optional<TermId> id = stored_id(db, layout, text);
  if (!id) throw Error::no_such_term(text);
  return *id;
}

void check_expected(Database& db, const Layout& layout, const std::optional<Expected>& expected) {
  if (!expected) return;
  std::optional<TermView> now;
  try {
    now = term_view(db, layout, expected->term);
  } catch (const Error& error) {
    if (error.kind() != ErrorKind::not_found) throw;
  }
  // A removed term leaves now empty, which counts as a change too; TermChanged words its message
  // by whether now holds a view.
  if (!now || term_version(*now) != expected->version) throw TermChanged(expected->term, now);
}

namespace {

// The path from `from` to `to` by the way each term was first reached
// (reached_from of each, from itself), as texts.
std::vector<std::string> path_texts(Database& db, const Layout& layout, TermId from, TermId to,
                                    const std::unordered_map<TermId, TermId>& reached_from,
                                    std::unordered_map<TermId, std::string> texts) {
  // Built backwards from `to`, then reversed. With from 1, to 9 and reached_from {1:1, 4:1, 9:4}
  // it collects 9, 4, 1 and yields 1, 4, 9.
  std::vector<TermId> path = {to};
  while (path.back() != from) path.push_back(reached_from.at(path.back()));
  std::reverse(path.begin(), path.end());
  // The walk by single steps collects no texts, so they are read here, for the terms on the path
  // alone.
  if (texts.empty()) texts = term_texts(db, layout, path);
  std::vector<std::string> shown;
  for (TermId id : path) shown.push_back(texts[id]);
  return shown;
}

}  // namespace

std::vector<std::string> path_up(Database& db, const Layout& layout, TermId from, TermId to,
                                 bool one_walk) {
  // Breadth first, so that the path found is a shortest one; each term
  // remembers the one it was reached from.
  std::unordered_map<TermId, TermId> reached_from = {{from, from}};
  // When from equals to, neither loop runs and the path is that single term.
  std::vector<TermId> level = {from};
  if (one_walk) {
    Reach reach = traverse(db, layout, Direction::UP, {from});
    while (!level.empty() && reached_from.count(to) == 0) {
      std::vector<TermId> next;
      for (TermId specific : level) {
        for (TermId general : reach.next[specific]) {
          // emplace succeeds only the first time a term is reached. This keeps the shortest way to
          // it, and also ends the walk when the stored relations already contain a cycle.
          if (reached_from.emplace(general, specific).second) next.push_back(general);
        }
      }
      level = std::move(next);
    }
    if (reached_from.count(to) == 0) return {};
    return path_texts(db, layout, from, to, reached_from, std::move(reach.text));
  }
  while (!level.empty() && reached_from.count(to) == 0) {
    std::vector<TermId> next;
    // Each round asks for the generalisations of the whole level at once, so the number of rounds
    // grows with the length of the path, not with the number of terms met.
    for (const auto& [specific, general] : steps(db, layout, Direction::UP, level)) {
      if (reached_from.emplace(general, specific).second) next.push_back(general);
    }
    level = std::move(next);
  }
  if (reached_from.count(to) == 0) return {};
  return path_texts(db, layout, from, to, reached_from, {});
}

}  // namespace ontologie
