# Finds MySQL++, the C++ class library over the MySQL client library.
# Provides the imported target MySQLPP::MySQLPP.
find_path(MySQLPP_INCLUDE_DIR NAMES mysql++.h PATH_SUFFIXES mysql++)
find_library(MySQLPP_LIBRARY NAMES mysqlpp)

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(MySQLPP REQUIRED_VARS MySQLPP_LIBRARY MySQLPP_INCLUDE_DIR)

if(MySQLPP_FOUND AND NOT TARGET MySQLPP::MySQLPP)
  add_library(MySQLPP::MySQLPP UNKNOWN IMPORTED)
  set_target_properties(MySQLPP::MySQLPP PROPERTIES
    IMPORTED_LOCATION "${MySQLPP_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${MySQLPP_INCLUDE_DIR}")
  # MySQL++ headers include the client library's mysql.h.
  target_link_libraries(MySQLPP::MySQLPP INTERFACE PkgConfig::MARIADB)
endif()
mark_as_advanced(MySQLPP_INCLUDE_DIR MySQLPP_LIBRARY)
