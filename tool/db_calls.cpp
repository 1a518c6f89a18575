#include "tool/db_calls.h"

namespace tool {

bool execute_change(mysqlpp::Connection& connection, const std::string& statement) {
  mysqlpp::Query query = connection.query();
  query.disable_exceptions();
  query << statement;
  return static_cast<bool>(query.execute());
}

mysqlpp::StoreQueryResult store_rows(mysqlpp::Connection& connection,
                                     const std::string& statement) {
  mysqlpp::Query query = connection.query();
  query << statement;
  return query.store();
}

std::string column_text(const mysqlpp::Row& row, const std::string& column) {
  const mysqlpp::String& value = row[column.c_str()];
  return std::string(value.data(), value.length());
}

}  // namespace tool
