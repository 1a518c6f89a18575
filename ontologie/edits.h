// Changes to the ontology that are checked before anything is stored, on
// either layout: a term added, renamed or removed (with its relations), a
// relation added or removed. Each is one transaction, so that no reader
// sees half of it; on the tool's MyISAM tables, which have none, edits
// wait for each other and for the library's other writers on a named lock
// (edit_transaction.h), which locks no table: readers see an edit's rows
// as they come, and programs that take no such lock can still write
// meanwhile. A refused edit raises an Error that says why:
//
//   not_found  a term that is not stored (Error::no_such_term), a relation
//              that is not stored;
//   conflict   a text stored already, a relation stored already, a term
//              stored more than once (which only `check` can sort out), a
//              relation that would close a cycle (WouldCloseCycle), a term
//              changed since the version the edit was made against
//              (TermChanged);
//   bad_input  a text that the layout's own program could not have stored
//              (UnstorableTerm, with the rule).
//
// Edits that meet a lock conflict with a concurrent writer are run again a
// few times from their start, checks included, before they fail.
#ifndef ONTOLOGIE_ONTOLOGIE_EDITS_H_
#define ONTOLOGIE_ONTOLOGIE_EDITS_H_

#include <optional>
#include <string>
#include <vector>

#include "ontologie/browse.h"
#include "ontologie/database.h"
#include "ontologie/error.h"
#include "ontologie/layout.h"

namespace ontologie {

// Who makes an edit: the program, and the person where one is known.
struct Author {
  std::string program = "ontologie";
  std::string person;
};

// The term's version: a digest of its text, its neighbours and their
// counts, which changes whenever its view (browse.h) does. Front ends give
// it to clients (an ETag) and take it back with an edit.
std::string term_version(const TermView& view);

// The version an edit expects term to have; the edit is refused with
// TermChanged when it has another.
struct Expected {
  std::string term;
  std::string version;
};

// A text the layout's program could not store; the message says its rule.
class UnstorableTerm : public Error {
 public:
  UnstorableTerm(const Layout& layout, const std::string& text);
};

// A relation general > specific that would close a cycle: cycle() is the
// path it would close, from general up to specific and back to general
// ("tiger", "cat", "mammal", "tiger" for tiger > mammal).
class WouldCloseCycle : public Error {
 public:
  explicit WouldCloseCycle(std::vector<std::string> cycle);
  const std::vector<std::string>& cycle() const { return cycle_; }

 private:
  std::vector<std::string> cycle_;
};

// The expected term has changed: now() is its view as it is (none when it
// is no longer stored).
class TermChanged : public Error {
 public:
  TermChanged(const std::string& term, std::optional<TermView> now);
  const std::optional<TermView>& now() const { return now_; }

 private:
  std::optional<TermView> now_;
};

// What an edit did beyond what was asked: its entry in the record (which
// revert_entry undoes), the terms it created (the new side of a relation),
// the relations it removed (with a term).
struct EditResult {
  long long entry = 0;  // the edit's entry in the record of changes; 0: the record is off
  std::vector<std::string> created;
  std::vector<std::pair<std::string, std::string>> removed_relations;  // general, specific
};

// Adds a new term.
EditResult add_term(Database& db, const Layout& layout, const std::string& text,
                    const Author& author, const std::optional<Expected>& expected = {});

// Stores that general is more general than specific. With create_missing,
// a side that is not stored is added as a new term in the same
// transaction; without it, it is not_found. A relation of a term to itself
// closes a cycle too.
EditResult add_relation(Database& db, const Layout& layout, const std::string& general,
                        const std::string& specific, bool create_missing, const Author& author,
                        const std::optional<Expected>& expected = {});

EditResult remove_relation(Database& db, const Layout& layout, const std::string& general,
                           const std::string& specific, const Author& author,
                           const std::optional<Expected>& expected = {});

// Gives term the text new_text, keeping its relations.
EditResult rename_term(Database& db, const Layout& layout, const std::string& term,
                       const std::string& new_text, const Author& author,
                       const std::optional<Expected>& expected = {});

// Removes term and every relation naming it, which the result lists.
EditResult remove_term(Database& db, const Layout& layout, const std::string& term,
                       const Author& author, const std::optional<Expected>& expected = {});

}  // namespace ontologie

#endif  // ONTOLOGIE_ONTOLOGIE_EDITS_H_
