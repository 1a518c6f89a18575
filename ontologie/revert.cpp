/*
 * Plans the undoing of one entry, or the way back to an earlier state, as a list of table
 * operations, and writes that list as a new entry. revert_entry walks the entry's rows from last
 * to first through Planner, which checks each inverse step against Planned, an in-memory copy of
 * the tables with the earlier steps applied. restore_to instead takes the operations between the
 * stored and the recorded state. Both hand their plan to as_entry, which runs it inside the
 * transaction or lock that also covers the writing, so what was read cannot change in between.
 */
#include "ontologie/revert.h"

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

#include "ontologie/change_text.h"
#include "ontologie/changes.h"
#include "ontologie/error.h"
#include "ontologie/history_statements.h"
#include "ontologie/record_replay.h"
#include "ontologie/statements.h"
#include "ontologie/table_ops.h"

namespace ontologie {

namespace {

const std::size_t kConflictsShown = 10;

// The tables as the plan goes, in memory: what each step of an undo is
// checked against, with the steps before it applied.
class Planned {
 public:
  // The two indexes follow from the state: ids_ leads from a text to its identifiers, up_ from a
  // term to those directly broader. apply must keep all three in step, or holder and path_up
  // answer for tables that the plan has already left behind.
  explicit Planned(OntologyState state) : state_(std::move(state)) {
    for (const auto& [id, text] : state_.terms) ids_[text].insert(id);
    for (const auto& [general, specific] : state_.relations) up_[specific].insert(general);
  }

  const std::string* text(long long id) const {
    auto found = state_.terms.find(id);
    return found == state_.terms.end() ? nullptr : &found->second;
  }
  // A term other than id that holds text, or 0.
  long long holder(const std::string& text, long long id) const {
    auto found = ids_.find(text);
    if (found == ids_.end()) return 0;
    // A set emptied by apply stays in ids_, so a text can be found here with no holder left; the
    // loop then falls through to 0.
    for (long long other : found->second) {
      if (other != id) return other;
    }
    return 0;
  }
  bool related(long long general, long long specific) const {
    return state_.relations.count({general, specific}) > 0;
  }
  // The relations that name id, on either side.
  std::vector<std::pair<long long, long long>> relations_of(long long id) const {
    std::vector<std::pair<long long, long long>> found;
    // The whole set is read, since it is ordered by the general side and up_ leads upwards only.
    for (const auto& pair : state_.relations) {
      if (pair.first == id || pair.second == id) found.push_back(pair);
    }
    return found;
  }
  // The shortest path up from `from` to `to`, both included; empty if none.
  std::vector<long long> path_up(long long from, long long to) const {
    // Doubles as the mark of terms already reached and as the way back: each term maps to the one
    // it was reached from, the start to itself.
    std::map<long long, long long> came_from = {{from, from}};
    std::deque<long long> queue = {from};
    while (!queue.empty()) {
      long long at = queue.front();
      queue.pop_front();
      if (at == to) {
        std::vector<long long> path = {to};
        while (path.back() != from) path.push_back(came_from[path.back()]);
        // The path was gathered from its far end, so it is turned round. With 2 broader than 1,
        // path_up(1, 2) gathers {2, 1} and returns {1, 2}; with both ends the same it returns that
        // one term.
        return {path.rbegin(), path.rend()};
      }
      auto generals = up_.find(at);
      if (generals == up_.end()) continue;
      for (long long general : generals->second) {
        // emplace fails for a term already reached, so each is queued once and the walk ends even
        // where the relations hold a cycle.
        if (came_from.emplace(general, at).second) queue.push_back(general);
      }
    }
    return {};
  }
  std::string name(long long id) const {
    const std::string* found = text(id);
    return found ? *found : "#" + std::to_string(id);
  }

  void apply(const TableOp& op) {
    switch (op.kind) {
      case TableOp::add_term:
        state_.terms[op.id] = op.text;
        ids_[op.text].insert(op.id);
        break;
      case TableOp::remove_term:
        // The old text is needed to find the entry in ids_, so this comes before the term leaves
        // the state; a rename keeps the same order.
        ids_[state_.terms[op.id]].erase(op.id);
        state_.terms.erase(op.id);
        break;
      case TableOp::rename_term:
        ids_[state_.terms[op.id]].erase(op.id);
        state_.terms[op.id] = op.text;
        ids_[op.text].insert(op.id);
        break;
      case TableOp::add_relation:
        state_.relations.emplace(op.id, op.other);
        up_[op.other].insert(op.id);
        break;
      case TableOp::remove_relation:
        state_.relations.erase({op.id, op.other});
        up_[op.other].erase(op.id);
        break;
    }
  }

 private:
  OntologyState state_;
  std::unordered_map<std::string, std::set<long long>> ids_;
  std::unordered_map<long long, std::set<long long>> up_;
};

std::string relation_words(const Planned& tables, long long general, long long specific) {
  return tables.name(general) + " is broader than " + tables.name(specific);
}

// The entry that made the tables hold text last, for a message.
std::string where_added(Database& db, const std::string& text) {
  auto latest = latest_row_of(db, text);
  return latest ? " by entry " + std::to_string(latest->first) : "";
}

// Each undo_ method either proves its step possible and passes it to step, or notes a conflict and
// leaves the tables alone. Planning goes on after a conflict so that one refusal can tell of
// several; ops is of use only while conflicts is empty.
struct Planner {
  Database& db;
  Planned tables;
  std::vector<TableOp> ops;
  std::vector<std::string> conflicts;

  void step(const TableOp& op) {
    tables.apply(op);
    ops.push_back(op);
  }
  void conflict(std::string why) { conflicts.push_back(std::move(why)); }

  void undo_add_term(const ChangeRow& row) {
    const std::string* now = tables.text(row.term_id);
    if (now == nullptr || *now != row.term)
      return conflict(row.term + " is no longer stored as it was added");
    // Relations that the same entry added after the term are gone from the plan by now, as rows
    // are undone backwards. What is left here would lose its term.
    std::vector<std::pair<long long, long long>> relations = tables.relations_of(row.term_id);
    if (!relations.empty()) {
      return conflict(
          row.term + " has relations that came after it: " +
          relation_words(tables, relations[0].first, relations[0].second) +
          (relations.size() > 1 ? " and " + std::to_string(relations.size() - 1) + " more" : ""));
    }
    step({TableOp::remove_term, row.term_id, "", 0});
  }

  void undo_remove_term(const ChangeRow& row) {
    if (const std::string* now = tables.text(row.term_id))
      return conflict("the identifier " + std::to_string(row.term_id) + " of " + row.term +
                      " is taken by " + *now);
    // Another identifier holding the text blocks the return, as the text would then be stored
    // twice.
    if (tables.holder(row.term, row.term_id) != 0)
      return conflict(row.term + " was added again" + where_added(db, row.term));
    step({TableOp::add_term, row.term_id, row.term, 0});
  }

  void undo_rename(const ChangeRow& row) {
    const std::string* now = tables.text(row.term_id);
    // row.term is the text before the rename and row.other_term the one after it, so the term must
    // still bear the second to be given back the first.
    if (now == nullptr || *now != row.other_term)
      return conflict(row.other_term + " is no longer stored as it was renamed");
    if (tables.holder(row.term, row.term_id) != 0)
      return conflict(row.term + " was added again" + where_added(db, row.term));
    step({TableOp::rename_term, row.term_id, row.term, 0});
  }

  void undo_add_relation(const ChangeRow& row) {
    if (!tables.related(row.term_id, row.other_id))
      return conflict("the relation " + row_term(row) + " is broader than " + row_other_term(row) +
                      " was removed again");
    step({TableOp::remove_relation, row.term_id, "", row.other_id});
  }

  void undo_remove_relation(const ChangeRow& row) {
    std::string words = row_term(row) + " is broader than " + row_other_term(row);
    // Both ends are looked for in the plan, not in the database, so a term that an earlier step of
    // this undo brings back counts as stored.
    for (long long side : {row.term_id, row.other_id}) {
      if (tables.text(side) == nullptr)
        return conflict("the relation " + words + " needs " +
                        (side == row.term_id ? row_term(row) : row_other_term(row)) +
                        ", which is no longer stored");
    }
    if (tables.related(row.term_id, row.other_id))
      return conflict("the relation " + words + " was added again");
    // A way up from the general term to the specific one would be closed into a ring by the new
    // relation. If 2 is broader than 1, bringing back (1, 2) finds the path 1, 2 and the message
    // shows 1 → 2 → 1 by name.
    std::vector<long long> path = tables.path_up(row.term_id, row.other_id);
    if (!path.empty()) {
      std::string cycle;
      for (long long id : path) cycle += tables.name(id) + " → ";
      return conflict("the relation " + words + " would close the cycle " + cycle +
                      tables.name(row.term_id));
    }
    step({TableOp::add_relation, row.term_id, "", row.other_id});
  }

  void undo(const ChangeRow& row) {
    if (row.action == "add_term") undo_add_term(row);
    if (row.action == "remove_term") undo_remove_term(row);
    if (row.action == "rename_term") undo_rename(row);
    if (row.action == "add_relation") undo_add_relation(row);
    if (row.action == "remove_relation") undo_remove_relation(row);
  }
};

// Runs plan, then writes what it returns as one entry, all under one
// serializable transaction (InnoDB), so that what the plan read holds
// until it is written, or under the library's writers' lock (MyISAM); a
// plan that refuses leaves no entry behind.
template <typename Plan>
RevertResult as_entry(Database& db, const Layout& layout, const ChangeNote& note, Plan plan) {
  // Both tables must have a transactional engine; with only one of them the count is 1 and the
  // lock is used.
  const bool transactional = db.number(sql::transactional_table_count(layout)) == 2;
  std::unique_ptr<Transaction> transaction;
  if (transactional) {
    // The level holds for the next transaction only, so it has to be set right before that one
    // begins.
    db.execute(sql::serializable_next_transaction());
    transaction = std::make_unique<Transaction>(db);
  } else {
    take_writers_lock(db);
  }
  RevertResult result;
  try {
    // The plan runs before Change is made: a refusal thrown here comes before anything is written.
    std::vector<TableOp> ops = plan();
    Change change(db, layout, note, Unit::callers);
    apply_ops(db, layout, ops, transactional);
    result.entry = change.id();
    result.counts = change.commit();
  } catch (const Error&) {
    // The lock is let go by hand, while the transaction object is destroyed as the error leaves. A
    // failure to release is swallowed so that the first error is the one the caller sees.
    if (!transactional) {
      try {
        release_writers_lock(db);
      } catch (const Error&) {
        // The connection is gone, and its lock with it.
      }
    }
    throw;
  }
  if (transactional)
    transaction->commit();
  else
    release_writers_lock(db);
  return result;
}

void refuse(long long id, const std::vector<std::string>& conflicts) {
  // Needs at least one conflict. With 12, the message says 12 things are in the way and the
  // details hold the first 10; a single one goes into the message itself and the details are
  // emptied.
  std::vector<std::string> details(conflicts.begin(),
                                   conflicts.begin() + std::min(conflicts.size(), kConflictsShown));
  std::string message =
      "entry " + std::to_string(id) + " cannot be undone: " +
      (conflicts.size() == 1 ? conflicts.front()
                             : std::to_string(conflicts.size()) + " things are in the way");
  if (conflicts.size() == 1) details.clear();
  throw Error(ErrorKind::conflict, message, details);
}

}  // namespace

RevertResult revert_entry(Database& db, const Layout& layout, long long id,
                          const std::string& person) {
  ChangeEntry entry = change_entry(db, id, 0);
  if (entry.kind == "enable" || entry.kind == "disable") {
    throw Error(ErrorKind::bad_input, "entry " + std::to_string(id) +
                                          (entry.kind == "enable" ? " starts" : " stops") +
                                          " the record; it changed nothing to undo");
  }
  ChangeNote note;
  note.kind = ChangeKind::revert;
  note.person = person;
  note.target = id;
  return as_entry(db, layout, note, [&] {
    std::vector<ChangeRow> rows;
    each_change_row(db, id, [&rows](const ChangeRow& row) { rows.push_back(row); });
    Planner planner{db, Planned(stored_state(db, layout)), {}, {}};
    // Last row first, so that each step meets the tables as its row left them: a term removed
    // after its relations comes back before they do.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) planner.undo(*row);
    if (!planner.conflicts.empty()) refuse(id, planner.conflicts);
    return planner.ops;
  });
}

RevertResult restore_to(Database& db, const Layout& layout, long long id,
                        const std::string& person) {
  // The entry returned is not used; an error from this call ends the restore before any
  // transaction or lock is taken.
  change_entry(db, id, 0);
  ChangeNote note;
  note.kind = ChangeKind::restore;
  note.person = person;
  note.target = id;
  return as_entry(db, layout, note, [&] {
    OntologyState target = recorded_state(db, id);
    return ops_between(stored_state(db, layout), target);
  });
}

}  // namespace ontologie
