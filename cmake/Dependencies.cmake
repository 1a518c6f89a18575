# Third-party libraries, found through pkg-config and CMake's own modules.
find_package(PkgConfig REQUIRED)
pkg_check_modules(MARIADB REQUIRED IMPORTED_TARGET libmariadb)
pkg_check_modules(PCRE2 REQUIRED IMPORTED_TARGET libpcre2-8)
find_package(MySQLPP REQUIRED)
find_package(CLI11 REQUIRED)

if(ONTOLOGIE_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()

# The query and exchange program: RDF syntaxes, JSON, Graphviz.
pkg_check_modules(SERD REQUIRED IMPORTED_TARGET serd-0)
pkg_check_modules(GVC REQUIRED IMPORTED_TARGET libgvc)
find_package(nlohmann_json 3 REQUIRED)

# The web service: HTTP, HTML templates.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
find_path(MUSTACHE_INCLUDE_DIR kainjow/mustache.hpp REQUIRED)

# Accounts: password hashes, random tokens, digests.
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
