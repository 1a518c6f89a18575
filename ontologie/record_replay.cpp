/*
 * Rebuilds the ontology that the record's rows describe, reads the one the tables hold, and words
 * the differences between them. recorded_state chooses the stretch of rows to replay and apply
 * folds them one by one into an OntologyState; stored_state fills the same type from the tables,
 * so that state_differences can compare the two by identifier and by pair. No locks are taken
 * here: a caller comparing both states must hold a snapshot or locks around the two reads, or a
 * write between them shows as a difference.
 */
#include "ontologie/record_replay.h"

#include <vector>

#include "ontologie/error.h"
#include "ontologie/history_statements.h"
#include "ontologie/statements.h"

namespace ontologie {

namespace {

const std::size_t kMisfitsKept = 10;

// Applies one row (id, change_id, action, term_id, term, other_id,
// other_term), noting where it does not fit.
void apply(OntologyState& state, const Row& row) {
  // An action that none of the branches names changes nothing and notes no misfit.
  std::string_view action = row.text(2);
  long long id = row.number(3);
  std::pair<long long, long long> pair(id, row.number(5));
  std::string misfit;
  if (action == "start") {
    // Set aside first, since the fresh state assigned next would wipe the misfits found so far.
    std::vector<std::string> misfits = std::move(state.misfits);
    state = OntologyState{};
    state.misfits = std::move(misfits);
  } else if (action == "add_term") {
    // emplace keeps the text already held: with 7 as "a", a row adding 7 as "b" leaves "a" and
    // notes a misfit.
    if (!state.terms.emplace(id, std::string(row.text(4))).second)
      misfit = "adds term " + std::to_string(id) + ", which the record holds already";
  } else if (action == "remove_term") {
    if (state.terms.erase(id) == 0)
      misfit = "removes term " + std::to_string(id) + ", which the record does not hold";
  } else if (action == "rename_term") {
    // The row carries the old text in term and the new one in other_term. The new text is taken
    // even on a misfit, so that later rows are judged against it; an identifier not held is
    // thereby added.
    auto found = state.terms.find(id);
    if (found == state.terms.end() || found->second != row.text(4))
      misfit = "renames term " + std::to_string(id) + " from a text the record does not hold";
    state.terms[id] = std::string(row.text(6));
  } else if (action == "add_relation") {
    if (!state.relations.insert(pair).second)
      misfit = "adds relation " + std::to_string(pair.first) + ", " + std::to_string(pair.second) +
               ", which the record holds already";
  } else if (action == "remove_relation") {
    if (state.relations.erase(pair) == 0)
      misfit = "removes relation " + std::to_string(pair.first) + ", " +
               std::to_string(pair.second) + ", which the record does not hold";
  }
  if (!misfit.empty() && state.misfits.size() < kMisfitsKept) {
    state.misfits.push_back("row " + std::string(row.text(0)) + " of entry " +
                            std::string(row.text(1)) + " " + misfit);
  }
}

std::string term_named(const std::map<long long, std::string>& terms, long long id) {
  auto found = terms.find(id);
  return found == terms.end() ? "#" + std::to_string(id) : found->second;
}

}  // namespace

OntologyState recorded_state(Database& db, long long upto) {
  if (upto <= 0) upto = db.number(sql::last_entry());
  long long start = db.number(sql::latest_kind_at_or_before("enable", upto));
  if (start == 0) {
    throw Error(ErrorKind::not_found, "the record does not start at or before entry " +
                                          std::to_string(upto) + " (history enable starts it)");
  }
  // A gap in recording makes the replay meaningless: enabled at entry 3 and disabled at 8, a state
  // up to 10 cannot be known.
  long long off = db.number(sql::kind_between("disable", start, upto));
  if (off != 0) {
    throw Error(ErrorKind::conflict, "the record was off from entry " + std::to_string(off) +
                                         " until after entry " + std::to_string(upto) +
                                         ", so what the tables held then is not known");
  }
  // enable_record makes the triggers before the baseline, so the replay begins at the start row,
  // from which the baseline accounts for earlier changes.
  long long first = db.number(sql::start_row_of(start));
  if (first == 0) {
    throw Error(ErrorKind::not_found,
                "entry " + std::to_string(start) + ", where the record starts, has lost its rows");
  }
  OntologyState state;
  db.each_row(sql::replay_rows(first, upto), [&state](const Row& row) { apply(state, row); });
  return state;
}

OntologyState stored_state(Database& db, const Layout& layout) {
  OntologyState state;
  db.each_row(sql::all_terms(layout),
              [&state](const Row& row) { state.terms[row.number(0)] = std::string(row.text(1)); });
  // relations is a set, so a pair stored twice counts once and gives no difference.
  db.each_row(sql::all_relations(layout),
              [&state](const Row& row) { state.relations.emplace(row.number(0), row.number(1)); });
  return state;
}

std::vector<std::string> state_differences(const OntologyState& recorded,
                                           const OntologyState& stored, std::size_t limit) {
  std::vector<std::string> lines;
  std::size_t more = 0;
  auto add = [&](std::string line) {
    // With a limit of 20 and 25 differences, 20 lines are kept and a last one says "5 more
    // differences".
    if (lines.size() < limit)
      lines.push_back(std::move(line));
    else
      ++more;
  };
  auto term = [](long long id, const std::string& text) {
    return "term " + std::to_string(id) + " (" + text + ")";
  };
  for (const auto& [id, text] : stored.terms) {
    auto found = recorded.terms.find(id);
    if (found == recorded.terms.end())
      add(term(id, text) + " is stored but not in the record");
    else if (found->second != text)
      add(term(id, text) + " is " + found->second + " in the record");
  }
  // Only absence is looked for here, as the loop above has already reported differing texts.
  for (const auto& [id, text] : recorded.terms) {
    if (!stored.terms.count(id)) add(term(id, text) + " is in the record but not stored");
  }
  // Both names come from the stored terms, even for a relation found only in the record; a term no
  // longer stored shows as its number, such as #12.
  auto relation = [&](const std::pair<long long, long long>& pair) {
    return "relation " + std::to_string(pair.first) + ", " + std::to_string(pair.second) + " (" +
           term_named(stored.terms, pair.first) + " is broader than " +
           term_named(stored.terms, pair.second) + ")";
  };
  for (const auto& pair : stored.relations) {
    if (!recorded.relations.count(pair)) add(relation(pair) + " is stored but not in the record");
  }
  for (const auto& pair : recorded.relations) {
    if (!stored.relations.count(pair)) add(relation(pair) + " is in the record but not stored");
  }
  if (more > 0) lines.push_back(std::to_string(more) + " more differences");
  return lines;
}

}  // namespace ontologie
