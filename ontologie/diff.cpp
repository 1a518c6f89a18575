/*
 * Compares ontologies as sets of texts and turns the difference back into operations on stored
 * identifiers. sync_document reads the stored state, compares it with the document, derives the
 * row operations with sync_ops, counts them with plan_of and applies them within one Change. A dry
 * run takes the same path and stops before the writing, so its difference and counts are made in
 * the same way.
 */
#include "ontologie/diff.h"

#include <algorithm>
#include <map>
#include <memory>
#include <unordered_map>

#include "ontologie/error.h"
#include "ontologie/history_statements.h"
#include "ontologie/record_replay.h"
#include "ontologie/statements.h"
#include "ontologie/table_ops.h"

namespace ontologie {

namespace {

// A document of storable terms holds only letters and digits, so no text in it can equal a name
// such as "#17". A sync therefore finds a relation with such a side only in the stored ontology
// and removes it.
std::string name_of(const OntologyState& state, long long id) {
  auto found = state.terms.find(id);
  return found == state.terms.end() ? "#" + std::to_string(id) : found->second;
}

TextOntology texts_of(const OntologyState& state) {
  TextOntology texts;
  for (const auto& term : state.terms) texts.terms.insert(term.second);
  for (const auto& [general, specific] : state.relations)
    texts.relations.emplace(name_of(state, general), name_of(state, specific));
  return texts;
}

// std::set_difference needs both inputs sorted in the same order, which std::set gives, and its
// output keeps that order.
template <typename T>
std::vector<T> only_in(const std::set<T>& a, const std::set<T>& b) {
  std::vector<T> out;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
  return out;
}

// The steps that write diff into the tables that state holds: every
// identifier holding a removed text goes, new terms get new identifiers,
// relations are found by the texts' identifiers.
std::vector<TableOp> sync_ops(const OntologyState& state, const OntologyDiff& diff) {
  std::set<std::string> removed_terms(diff.terms_removed.begin(), diff.terms_removed.end());
  std::set<TextPair> removed_relations(diff.relations_removed.begin(),
                                       diff.relations_removed.end());
  std::vector<TableOp> ops;
  // The loop runs over stored rows, not over the difference: when two identifiers hold the same
  // text, the relations of both are found and removed.
  for (const auto& [general, specific] : state.relations) {
    TextPair texts(name_of(state, general), name_of(state, specific));
    if (removed_relations.count(texts) || removed_terms.count(texts.first) ||
        removed_terms.count(texts.second))
      ops.push_back({TableOp::remove_relation, general, "", specific});
  }
  // Texts that stay or are added, with the identifier that new relations will use. emplace keeps
  // the first identifier met when several rows hold a text.
  std::unordered_map<std::string, long long> ids;
  long long added = 0;
  for (const auto& [id, text] : state.terms) {
    if (removed_terms.count(text))
      ops.push_back({TableOp::remove_term, id, "", 0});
    else
      ids.emplace(text, id);
  }
  // Additions are counted from 1, and the identifier that new_term makes of each count is kept in
  // ids, so that a relation added below can refer to a term added in the same run.
  for (const std::string& text : diff.terms_added) {
    ids[text] = new_term(++added);
    ops.push_back({TableOp::add_term, ids[text], text, 0});
  }
  // at() finds both sides, because a document's relations point into its own terms, and each of
  // those was either kept or added above.
  for (const auto& [general, specific] : diff.relations_added)
    ops.push_back({TableOp::add_relation, ids.at(general), "", ids.at(specific)});
  return ops;
}

// Counts rows, not texts: a removed text held by two rows is one entry in the difference but two
// in removed_terms.
ImportPlan plan_of(const std::vector<TableOp>& ops) {
  ImportPlan plan;
  for (const TableOp& op : ops) {
    if (op.kind == TableOp::remove_relation) ++plan.removed_relations;
    if (op.kind == TableOp::remove_term) ++plan.removed_terms;
    if (op.kind == TableOp::add_term) ++plan.new_terms;
    if (op.kind == TableOp::add_relation) ++plan.new_relations;
  }
  return plan;
}

}  // namespace

TextOntology text_ontology(const exchange::Document& doc) {
  TextOntology texts;
  for (const exchange::SourceTerm& term : doc.terms) texts.terms.insert(term.text);
  for (const exchange::SourceRelation& relation : doc.relations)
    texts.relations.emplace(doc.terms[relation.general].text, doc.terms[relation.specific].text);
  return texts;
}

TextOntology stored_text_ontology(Database& db, const Layout& layout) {
  return texts_of(stored_state(db, layout));
}

// The order must match the fields of OntologyDiff, removed before added. From {A, B} to {B, C}
// gives A as removed and C as added.
OntologyDiff diff_ontologies(const TextOntology& from, const TextOntology& to) {
  return {only_in(from.terms, to.terms), only_in(to.terms, from.terms),
          only_in(from.relations, to.relations), only_in(to.relations, from.relations)};
}

SyncResult sync_document(Database& db, const Layout& layout, const exchange::Document& doc,
                         bool dry_run, const ChangeNote& note) {
  // A count of 1 is treated like tables without transactions, since a rollback would then cover
  // only part of the change.
  const bool transactional = db.number(sql::transactional_table_count(layout)) == 2;
  // What is read stays as read until the difference is written.
  std::unique_ptr<Change> change;
  if (!dry_run) {
    if (transactional) db.execute(sql::serializable_next_transaction());
    change = std::make_unique<Change>(db, layout, note);
  }
  OntologyState state = stored_state(db, layout);
  SyncResult result;
  result.diff = diff_ontologies(texts_of(state), text_ontology(doc));
  std::vector<TableOp> ops = sync_ops(state, result.diff);
  result.plan = plan_of(ops);
  // change is null in a dry run, so the return has to come before the commit below.
  if (dry_run) return result;
  apply_ops(db, layout, ops, transactional);
  change->commit();
  return result;
}

}  // namespace ontologie
