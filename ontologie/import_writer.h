// Writing an imported document into the tables. Transactional tables (the
// server's InnoDB) take it in one transaction, so that their readers see
// all or nothing; MyISAM tables (the tool's) take it under a write lock on
// both, and a failure there is reported with exactly what was written.
#ifndef ONTOLOGIE_ONTOLOGIE_IMPORT_WRITER_H_
#define ONTOLOGIE_ONTOLOGIE_IMPORT_WRITER_H_

#include "ontologie/database.h"
#include "ontologie/exchange/model.h"
#include "ontologie/exchange/progress.h"
#include "ontologie/history.h"
#include "ontologie/layout.h"

namespace ontologie {

// What an import changes, or would change.
struct ImportPlan {
  unsigned long long removed_terms = 0, removed_relations = 0;  // with --replace
  unsigned long long new_terms = 0, new_relations = 0;
};

// Whether both tables take transactions (InnoDB: the server's, and the
// tool's after `index --innodb`), rather than MyISAM's statement by
// statement.
bool transactional_tables(Database& db, const Layout& layout);

// Stores doc, which must be storable in the layout: terms not stored yet
// and relations not stored yet are added; with replace, everything stored
// before is removed first. With dry_run nothing is written. Returns what
// was (or would be) changed. The import is one entry of the record of
// changes, which note describes (kind import, the file as source). Raises
// Error database_refused when the database refuses a statement; on MyISAM
// tables its message says what was written before.
ImportPlan import_document(Database& db, const Layout& layout, const exchange::Document& doc,
                           bool replace, bool dry_run, exchange::Progress& progress,
                           const ChangeNote& note);

}  // namespace ontologie

#endif  // ONTOLOGIE_ONTOLOGIE_IMPORT_WRITER_H_
