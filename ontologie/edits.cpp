/*
 * Carries out the single edits of terms and relations and defines the errors they raise. Each edit
 * hands run_edit a callback that makes its checks and then its writes, and afterwards notes the
 * entry that run_edit returns. The callback can run more than once after a lock conflict, so one
 * that fills a result first resets it. Where a concurrent writer gets past a check, the database's
 * refusal of a duplicate key is raised as the same kind of conflict that the check would have
 * raised.
 */
#include "ontologie/edits.h"

#include <cstdint>
#include <cstdio>
#include <functional>

#include "ontologie/edit_checks.h"
#include "ontologie/edit_transaction.h"
#include "ontologie/statements.h"

namespace ontologie {

namespace {

std::string joined(const std::vector<std::string>& terms, const char* between) {
  std::string text;
  for (const std::string& term : terms) text += (text.empty() ? "" : between) + term;
  return text;
}

std::string relation_text(const std::string& general, const std::string& specific) {
  return general + " > " + specific;
}

// The new term's identifier.
TermId insert_term(Database& db, const Layout& layout, const std::string& text) {
  db.execute(sql::insert_term(layout, db.quote(text)));
  // The database keeps this value per connection, so it must be read on the same connection before
  // another insert replaces it.
  return db.number(sql::last_insert_id());
}

// The identifier of a side of a relation: the stored one, or a new term's
// when create is allowed (its text goes to created); check_new has
// checked before that it can be stored.
TermId side_id(Database& db, const Layout& layout, const std::optional<TermId>& stored,
               const std::string& text, EditResult& result) {
  if (stored) return *stored;
  result.created.push_back(text);
  return insert_term(db, layout, text);
}

// Before anything is written: a side that is not stored is refused unless
// it may be created, and then only when it can be stored.
void check_new(const Layout& layout, const std::optional<TermId>& stored, const std::string& text,
               bool create) {
  if (stored) return;
  if (!create) throw Error::no_such_term(text);
  check_storable(layout, text);
}

Error stored_already(const std::string& text) {
  return Error(ErrorKind::conflict, text + " is stored already");
}

// Runs write; a refusal of the database for a duplicate key (another
// writer stored the same text meanwhile, after the check) is raised as
// instead.
void refused_as_duplicate(const std::function<void()>& write, Database& db, const Error& instead) {
  const unsigned kDuplicateKey = 1062;
  try {
    write();
  } catch (const Error& error) {
    // The kind is tested along with the code because failure_code keeps the number of an earlier
    // refusal: an Error raised for another reason could otherwise be taken for a duplicate.
    if (error.kind() == ErrorKind::database_refused && db.failure_code() == kDuplicateKey) {
      throw instead;
    }
    throw;
  }
}

void refuse_cycle(Database& db, const Layout& layout, TermId general, TermId specific,
                  bool transactional) {
  // A relation closes a cycle when its specific side already lies above its general side. With A >
  // B and B > C stored, adding C > A finds the path C, B, A, and repeating the first term gives C
  // → B → A → C. transactional also decides how path_up walks, since tables under LOCK TABLES
  // cannot take the single statement.
  std::vector<std::string> cycle = path_up(db, layout, general, specific, transactional);
  if (cycle.empty()) return;
  cycle.push_back(cycle.front());
  throw WouldCloseCycle(cycle);
}

}  // namespace

UnstorableTerm::UnstorableTerm(const Layout& layout, const std::string& text)
    : Error(ErrorKind::bad_input,
            (text.empty() ? std::string("the empty term") : "\"" + text + "\"") +
                " cannot be a term here: the " + layout.name + "'s layout takes " +
                term_rule(layout)) {}

// The base class is initialised first, so joined reads cycle before it is moved into cycle_.
WouldCloseCycle::WouldCloseCycle(std::vector<std::string> cycle)
    : Error(ErrorKind::conflict, "the relation would close the cycle " + joined(cycle, " → ")),
      cycle_(std::move(cycle)) {}

// As above, the message tests now before the move into now_ empties the view's texts.
TermChanged::TermChanged(const std::string& term, std::optional<TermView> now)
    : Error(ErrorKind::conflict, now ? term + " has changed since it was shown"
                                     : term + " has been removed since it was shown"),
      now_(std::move(now)) {}

std::string term_version(const TermView& view) {
  // FNV-1a over every field with a separator that no count holds: any
  // change of text, neighbour or count changes it. Not a secret.
  std::uint64_t hash = 1469598103934665603ULL;
  auto add = [&hash](std::string_view bytes) {
    for (char c : bytes) {
      hash ^= static_cast<unsigned char>(c);
      hash *= 1099511628211ULL;
    }
    // 0x100 lies outside the range of a byte, so it marks where a field ends: "AB" then "C" is
    // hashed differently from "A" then "BC".
    hash ^= 0x100;
    hash *= 1099511628211ULL;
  };
  add(view.text);
  // The size goes in before each side's neighbours, so a neighbour that moves from broader to
  // narrower changes what is hashed. The order of the neighbours counts as well.
  for (const auto* side : {&view.broader, &view.narrower}) {
    add(std::to_string(side->size()));
    for (const Neighbour& n : *side) {
      add(n.text);
      add(std::to_string(n.narrower));
    }
  }
  add(std::to_string(view.broader_count));
  add(std::to_string(view.narrower_count));
  // Sixteen hexadecimal digits, padded with zeros, and the terminating null.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

EditResult add_term(Database& db, const Layout& layout, const std::string& text,
                    const Author& author, const std::optional<Expected>& expected) {
  // Needs no database, so an unstorable text is refused before a transaction or lock is taken.
  check_storable(layout, text);
  EditResult result;
  long long entry = run_edit(db, layout, author, expected, Reads::snapshot, [&](bool) {
    // The check also covers tables that have no unique key on the text; the wrapper below covers a
    // row that another writer adds after the check.
    if (stored_id(db, layout, text)) throw stored_already(text);
    refused_as_duplicate([&] { insert_term(db, layout, text); }, db, stored_already(text));
  });
  result.entry = entry;
  return result;
}

EditResult add_relation(Database& db, const Layout& layout, const std::string& general,
                        const std::string& specific, bool create_missing, const Author& author,
                        const std::optional<Expected>& expected) {
  // A term related to itself is the shortest cycle, reported as "A → A" without asking the
  // database.
  if (general == specific) throw WouldCloseCycle({general, general});
  EditResult result;
  long long entry = run_edit(db, layout, author, expected, Reads::locking, [&](bool transactional) {
    // A rerun after a lock conflict starts afresh; without this, created would list the terms of
    // the abandoned attempt too.
    result = EditResult();
    std::optional<TermId> general_id = stored_id(db, layout, general);
    std::optional<TermId> specific_id = stored_id(db, layout, specific);
    // A side that is not stored yet has no relations, so the new relation can neither exist
    // already nor close a cycle.
    if (general_id && specific_id) {
      if (db.number(sql::count_relation(layout, *general_id, *specific_id)) > 0) {
        throw Error(ErrorKind::conflict,
                    "the relation " + relation_text(general, specific) + " is stored already");
      }
      refuse_cycle(db, layout, *general_id, *specific_id, transactional);
    }
    // Both sides are checked before either is inserted. Otherwise a refusal of the specific term
    // could leave the general one behind on tables that cannot roll back.
    check_new(layout, general_id, general, create_missing);
    check_new(layout, specific_id, specific, create_missing);
    TermId g = side_id(db, layout, general_id, general, result);
    TermId s = side_id(db, layout, specific_id, specific, result);
    refused_as_duplicate(
        [&] { db.execute(sql::insert_relation(layout, g, s)); }, db,
        Error(ErrorKind::conflict,
              "the relation " + relation_text(general, specific) + " is stored already"));
  });
  // Set after run_edit returns, because the callback replaces result as a whole.
  result.entry = entry;
  return result;
}

EditResult remove_relation(Database& db, const Layout& layout, const std::string& general,
                           const std::string& specific, const Author& author,
                           const std::optional<Expected>& expected) {
  long long entry = run_edit(db, layout, author, expected, Reads::snapshot, [&](bool) {
    TermId g = one_id(db, layout, general);
    TermId s = one_id(db, layout, specific);
    // No deleted row means that both terms exist but the relation does not. The exception leaves
    // run_edit before its commit, so a transaction records no entry for it.
    if (db.execute(sql::delete_relation(layout, g, s)) == 0) {
      throw Error(ErrorKind::not_found,
                  "no relation " + relation_text(general, specific) + " is stored");
    }
  });
  EditResult done;
  done.entry = entry;
  return done;
}

EditResult rename_term(Database& db, const Layout& layout, const std::string& term,
                       const std::string& new_text, const Author& author,
                       const std::optional<Expected>& expected) {
  check_storable(layout, new_text);
  if (new_text == term) throw Error(ErrorKind::bad_input, term + " has that name already");
  long long entry = run_edit(db, layout, author, expected, Reads::snapshot, [&](bool) {
    // Relations refer to identifiers, so only the term's own row changes and its relations follow
    // it to the new name. The old text is looked up first: a missing term is reported before a
    // taken name.
    TermId id = one_id(db, layout, term);
    if (stored_id(db, layout, new_text)) throw stored_already(new_text);
    refused_as_duplicate([&] { db.execute(sql::rename_term(layout, id, db.quote(new_text))); }, db,
                         stored_already(new_text));
  });
  EditResult done;
  done.entry = entry;
  return done;
}

EditResult remove_term(Database& db, const Layout& layout, const std::string& term,
                       const Author& author, const std::optional<Expected>& expected) {
  EditResult result;
  long long entry = run_edit(db, layout, author, expected, Reads::snapshot, [&](bool) {
    result = EditResult();
    TermId id = one_id(db, layout, term);
    // The relations are listed before the deletes below, after which they could no longer be read.
    for (const Step& step : steps_to_terms(db, layout, Direction::UP, {id})) {
      result.removed_relations.emplace_back(step.text, term);
    }
    for (const Step& step : steps_to_terms(db, layout, Direction::DOWN, {id})) {
      // A self-relation was already met on the way up. With A > T, T > T and T > B stored,
      // removing T lists A > T and T > T from the first loop and only T > B from this one.
      if (step.to != id) result.removed_relations.emplace_back(term, step.text);
    }
    // The term can stand on either side, hence two deletes. Its relations go before its own row,
    // so that stopping between the statements leaves no relation to a term that is gone.
    db.execute(sql::delete_relations_at(layout, layout.general, id));
    db.execute(sql::delete_relations_at(layout, layout.specific, id));
    db.execute(sql::delete_term(layout, id));
  });
  result.entry = entry;
  return result;
}

}  // namespace ontologie
