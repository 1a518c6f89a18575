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

void run_batch(Database& db, const Layout& layout, const std::vector<TableOp>& ops,
               std::size_t first, std::size_t last) {
  switch (ops[first].kind) {
    case TableOp::add_term: {
      std::string values;
      for (std::size_t i = first; i < last; ++i) {
        values += (values.empty() ? "(" : ",(") + std::to_string(ops[i].id) + "," +
                  db.quote(ops[i].text) + ")";
      }
      db.execute(sql::insert_terms_head(layout) + values);
      break;
    }
    case TableOp::remove_term:
      db.execute(sql::delete_terms_by_id(layout, id_list(ops, first, last)));
      break;
    case TableOp::rename_term:
      for (std::size_t i = first; i < last; ++i)
        db.execute(sql::rename_term(layout, ops[i].id, db.quote(ops[i].text)));
      break;
    case TableOp::add_relation:
      db.execute(sql::insert_relations_head(layout) + pair_list(ops, first, last));
      break;
    case TableOp::remove_relation:
      db.execute(sql::delete_relation_pairs(layout, pair_list(ops, first, last)));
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

void apply_ops(Database& db, const Layout& layout, const std::vector<TableOp>& ops) {
  std::size_t first = 0;
  while (first < ops.size()) {
    std::size_t last = first + 1;
    while (last < ops.size() && last - first < kBatch && ops[last].kind == ops[first].kind) ++last;
    run_batch(db, layout, ops, first, last);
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
