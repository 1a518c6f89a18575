#include "ontologie/table_ops.h"

#include <set>
#include <unordered_map>

#include "ontologie/history_statements.h"
#include "ontologie/statements.h"

namespace ontologie {

namespace {

// Rows per statement: a few thousand keep each far below the packet limit.
const std::size_t kBatch = 2000;

std::string pair_list(const std::vector<TableOp>& ops, std::size_t first, std::size_t last) {
  std::string list;
  for (std::size_t i = first; i < last; ++i) {
    list += (list.empty() ? "(" : ",(") + std::to_string(ops[i].id) + "," +
            std::to_string(ops[i].other) + ")";
  }
  return list;
}

std::string id_list(const std::vector<TableOp>& ops, std::size_t first, std::size_t last) {
  std::string list;
  for (std::size_t i = first; i < last; ++i)
    list += (list.empty() ? "" : ",") + std::to_string(ops[i].id);
  return "(" + list + ")";
}

// Identifiers for the new terms: given by the database one by one, or on
// tables with transactions, whose serializable reads keep others off the
// end of the identifiers, the next ones after the highest.
class NewIds {
 public:
  NewIds(Database& db, const Layout& layout, bool transactional)
      : db_(db), layout_(layout), transactional_(transactional) {}

  long long resolve(long long id) const { return id < 0 ? assigned_.at(-id) : id; }

  // The identifier of op's term once written: given, next after the
  // highest, or, with insert, left to the database (the row is then
  // written here).
  long long assign(const TableOp& op, bool insert) {
    if (op.id > 0) return op.id;
    long long id;
    if (insert) {
      db_.execute(sql::insert_term(layout_, db_.quote(op.text)));
      id = db_.number(sql::last_insert_id());
    } else {
      if (next_ == 0) next_ = db_.number(sql::max_term_id(layout_)) + 1;
      id = next_++;
    }
    assigned_[-op.id] = id;
    return id;
  }

  bool transactional() const { return transactional_; }

 private:
  Database& db_;
  const Layout& layout_;
  bool transactional_;
  long long next_ = 0;
  std::unordered_map<long long, long long> assigned_;
};

void run_batch(Database& db, const Layout& layout, const std::vector<TableOp>& ops,
               std::size_t first, std::size_t last, NewIds& ids) {
  std::vector<TableOp> resolved(ops.begin() + first, ops.begin() + last);
  if (resolved[0].kind == TableOp::add_term && !ids.transactional() && resolved[0].id < 0) {
    ids.assign(resolved[0], true);
    return;
  }
  for (TableOp& op : resolved) {
    op.id = op.kind == TableOp::add_term ? ids.assign(op, false) : ids.resolve(op.id);
    if (op.kind == TableOp::add_relation || op.kind == TableOp::remove_relation)
      op.other = ids.resolve(op.other);
  }
  const std::size_t n = resolved.size();
  switch (resolved[0].kind) {
    case TableOp::add_term: {
      std::string values;
      for (const TableOp& op : resolved) {
        values +=
            (values.empty() ? "(" : ",(") + std::to_string(op.id) + "," + db.quote(op.text) + ")";
      }
      db.execute(sql::insert_terms_head(layout) + values);
      break;
    }
    case TableOp::remove_term:
      db.execute(sql::delete_terms_by_id(layout, id_list(resolved, 0, n)));
      break;
    case TableOp::rename_term:
      for (const TableOp& op : resolved)
        db.execute(sql::rename_term(layout, op.id, db.quote(op.text)));
      break;
    case TableOp::add_relation:
      db.execute(sql::insert_relations_head(layout) + pair_list(resolved, 0, n));
      break;
    case TableOp::remove_relation:
      db.execute(sql::delete_relation_pairs(layout, pair_list(resolved, 0, n)));
      break;
  }
}

// A text that no term of state holds, for a rename on the way.
std::string free_text(const OntologyState& state, const std::set<std::string>& taken,
                      long long id) {
  std::set<std::string> held;
  for (const auto& term : state.terms) held.insert(term.second);
  for (long long n = id;; ++n) {
    std::string text = "renaming" + std::to_string(n);
    if (!held.count(text) && !taken.count(text)) return text;
  }
}

}  // namespace

void apply_ops(Database& db, const Layout& layout, const std::vector<TableOp>& ops,
               bool transactional) {
  NewIds ids(db, layout, transactional);
  const std::size_t batch = transactional ? kBatch : 1;
  std::size_t first = 0;
  while (first < ops.size()) {
    std::size_t last = first + 1;
    while (last < ops.size() && last - first < batch && ops[last].kind == ops[first].kind) ++last;
    run_batch(db, layout, ops, first, last, ids);
    first = last;
  }
}

std::vector<TableOp> ops_between(const OntologyState& from, const OntologyState& to) {
  std::vector<TableOp> ops;
  for (const auto& pair : from.relations) {
    if (!to.relations.count(pair))
      ops.push_back({TableOp::remove_relation, pair.first, "", pair.second});
  }
  for (const auto& [id, text] : from.terms) {
    if (!to.terms.count(id)) ops.push_back({TableOp::remove_term, id, "", 0});
  }
  // Texts held after the removals by terms that keep their text, and the
  // renames to make.
  std::set<std::string> kept;
  std::vector<std::pair<long long, std::string>> renames;
  for (const auto& [id, text] : from.terms) {
    auto target = to.terms.find(id);
    if (target == to.terms.end()) continue;
    if (target->second == text)
      kept.insert(text);
    else
      renames.emplace_back(id, target->second);
  }
  std::set<std::string> renamed_from;
  for (const auto& [id, text] : renames) renamed_from.insert(from.terms.at(id));
  // A rename whose new text another renamed term still holds waits in a
  // text of its own until every rename has left its old text.
  std::vector<std::pair<long long, std::string>> second_step;
  std::set<std::string> parked;
  for (const auto& [id, text] : renames) {
    if (renamed_from.count(text)) {
      std::string parking = free_text(from, parked, id);
      parked.insert(parking);
      ops.push_back({TableOp::rename_term, id, parking, 0});
      second_step.emplace_back(id, text);
    } else {
      ops.push_back({TableOp::rename_term, id, text, 0});
    }
  }
  for (const auto& [id, text] : second_step) ops.push_back({TableOp::rename_term, id, text, 0});
  for (const auto& [id, text] : to.terms) {
    if (!from.terms.count(id)) ops.push_back({TableOp::add_term, id, text, 0});
  }
  for (const auto& pair : to.relations) {
    if (!from.relations.count(pair))
      ops.push_back({TableOp::add_relation, pair.first, "", pair.second});
  }
  return ops;
}

}  // namespace ontologie
