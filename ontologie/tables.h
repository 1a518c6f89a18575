// What the tables queries of queries.h (existing_tables, create_tables,
// crashed_tables) rest on, without a database: the statements of the
// server's schema script, and which errors of the database mean a crashed
// table and what to say of it.
#ifndef ONTOLOGIE_ONTOLOGIE_TABLES_H_
#define ONTOLOGIE_ONTOLOGIE_TABLES_H_

#include <string>
#include <string_view>
#include <vector>

namespace ontologie {

// The statements of an SQL script, without its "--" comment lines, split
// at the semicolons that end them.
std::vector<std::string> script_statements(std::string_view script);

// The tables (termy, relacje) that an error of the database says are
// crashed, from its number and message: both when the message names no
// table, none when the error is of another kind or names another table
// (a temporary one on a full disk, say).
std::vector<std::string> crashed_tables_in_error(unsigned error, std::string_view message);

// "table termy of database NAME is marked as crashed; repair it with
// REPAIR TABLE termy" (both tables, and "them", for two).
std::string crashed_tables_message(const std::string& database,
                                   const std::vector<std::string>& tables);

}  // namespace ontologie

#endif  // ONTOLOGIE_ONTOLOGIE_TABLES_H_
