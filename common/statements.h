// Every statement the server sends, on its table layout (schema/server.sql
// creates the tables; the server never does). A data-changing statement or
// the relation query of general is a head, a table and a value clause
// formatted into CLAUSE_SIZE bytes (%s a term, %d an identifier); the lookup
// of exists is a format of its own. No other file of common names a table
// or a column.
#ifndef ONTOLOGIE_COMMON_STATEMENTS_H_
#define ONTOLOGIE_COMMON_STATEMENTS_H_

#include "common/sizes.h"

namespace common {

// termy (ID_Termu, Term) and relacje (ID_Termu1 the more general term,
// ID_Termu2 the more specific one), columns in this order: lookups select *.
inline constexpr char kTerms[] = "termy";
inline constexpr char kRelations[] = "relacje";
inline constexpr char kIdColumn[] = "ID_Termu";
inline constexpr char kTermColumn[] = "Term";
inline constexpr int kTermField = 1;  // where Term stands in a row of termy

inline constexpr char kInsertInto[] = "INSERT INTO ";
inline constexpr char kDeleteFrom[] = "DELETE FROM ";
inline constexpr char kSelectFrom[] = "SELECT * FROM ";

// The empty identifier text makes the database assign the next value.
inline constexpr char kInsertTermClause[] = " (ID_Termu, Term) VALUES ('', '%s')";
inline constexpr char kTermByIdClause[] = " WHERE ID_Termu=%d";
inline constexpr char kRelationsOfTermClause[] = " WHERE ID_Termu1=%d OR ID_Termu2=%d";
inline constexpr char kInsertRelationClause[] = " (ID_Termu1, ID_Termu2) VALUES(%d, %d)";
inline constexpr char kRelationClause[] = " WHERE ID_Termu1=%d AND ID_Termu2=%d";
inline constexpr char kGeneralisationsClause[] = " WHERE ID_Termu2=%d";

// The lookup: table, column and the value between double quotes.
inline constexpr char kLookupFormat[] = "SELECT * FROM %s WHERE %s=\"%s\"";

// The longest term that the commands accept: the insterm clause holding it
// (its "%s" replaced) still fits CLAUSE_SIZE with the NUL.
enum { TERM_MAX = CLAUSE_SIZE - 1 - (static_cast<int>(sizeof kInsertTermClause) - 1 - 2) };
// The replies say "longer than 78 characters" through TERM_MAX, but the
// manuals and the README name the number: a change must reach them too.
static_assert(TERM_MAX == 78, "the documented longest term");
// Any full clause still fits the statement buffer after the longest head
// and table.
static_assert(sizeof kSelectFrom - 1 + sizeof kRelations - 1 + CLAUSE_SIZE - 1 < STATEMENT_SIZE,
              "a statement with a full clause fits STATEMENT_SIZE");

}  // namespace common

#endif  // ONTOLOGIE_COMMON_STATEMENTS_H_
