// Every statement the server sends, on its table layout (schema/layouts.h
// names it, schema/server.sql creates the tables; the server never does).
// A data-changing statement or the relation query of general is a head, a
// table and a value clause formatted into CLAUSE_SIZE bytes (%s a term, %d
// an identifier); the lookup of exists is a format of its own. No other
// file of common names a table or a column.
#ifndef ONTOLOGIE_COMMON_STATEMENTS_H_
#define ONTOLOGIE_COMMON_STATEMENTS_H_

#include "common/sizes.h"
#include "schema/layouts.h"

namespace common {

namespace columns = schema::server_layout;

// termy and relacje of the server's layout (schema/layouts.h), columns in
// the order that lookups select with *: the same character arrays, under
// the names the commands use.
using schema::kRelations;
using schema::kTerms;
inline constexpr const auto& kIdColumn = columns::kId;
inline constexpr const auto& kTermColumn = columns::kTerm;
inline constexpr int kTermField = 1;  // where Term stands in a row of termy

inline constexpr char kInsertInto[] = "INSERT INTO ";
inline constexpr char kDeleteFrom[] = "DELETE FROM ";
inline constexpr char kSelectFrom[] = "SELECT * FROM ";

// The empty identifier text makes the database assign the next value.
inline constexpr auto kInsertTermClause =
    schema::join(" (", columns::kId, ", ", columns::kTerm, ") VALUES ('', '%s')");
inline constexpr auto kTermByIdClause = schema::join(" WHERE ", columns::kId, "=%d");
inline constexpr auto kRelationsOfTermClause =
    schema::join(" WHERE ", columns::kGeneral, "=%d OR ", columns::kSpecific, "=%d");
inline constexpr auto kInsertRelationClause =
    schema::join(" (", columns::kGeneral, ", ", columns::kSpecific, ") VALUES(%d, %d)");
inline constexpr auto kRelationClause =
    schema::join(" WHERE ", columns::kGeneral, "=%d AND ", columns::kSpecific, "=%d");
inline constexpr auto kGeneralisationsClause = schema::join(" WHERE ", columns::kSpecific, "=%d");

// The lookup: table, column and the value between double quotes.
inline constexpr char kLookupFormat[] = "SELECT * FROM %s WHERE %s=\"%s\"";

// The longest term that the commands accept: the insterm clause holding it
// (its "%s" replaced) still fits CLAUSE_SIZE with the NUL.
enum { TERM_MAX = CLAUSE_SIZE - 1 - (static_cast<int>(kInsertTermClause.length()) - 2) };
// The replies say "longer than 78 characters" through TERM_MAX, but the
// manuals, the README and server.sql name the number: a change must reach
// them too.
static_assert(TERM_MAX == columns::kLongestTerm, "the layout's longest term");
// Any full clause still fits the statement buffer after the longest head
// and table.
static_assert(sizeof kSelectFrom - 1 + sizeof schema::kRelations - 1 + CLAUSE_SIZE - 1 <
                  STATEMENT_SIZE,
              "a statement with a full clause fits STATEMENT_SIZE");

}  // namespace common

#endif  // ONTOLOGIE_COMMON_STATEMENTS_H_
