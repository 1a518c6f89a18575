# The Debian package, built with `cpack -G DEB` in the build folder from the
# install rules of packaging/.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ontologie)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_CONTACT "ontologie developers <ontologie@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "ontology of terms and generalisations in a MySQL database")
# The summary is the description's first line; this is the rest of it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "ontologie keeps terms, and relations saying that one term is more general
than another, in a MySQL or MariaDB database, and offers them through four
programs: ontcomm, a one-shot command tool; ontologie-server, a forking TCP
line-protocol server, with its systemd unit; ontologie-client, the server's
interactive client; and ontologie, which lists, follows, checks and exchanges
the ontology on either program's tables.")
set(CPACK_DEBIAN_PACKAGE_SECTION database)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)

# The dependencies are those of the libraries the programs actually link,
# found by dpkg-shlibdeps from the installed binaries.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "mariadb-server | default-mysql-server")
set(CPACK_STRIP_FILES ON)

# Files under /usr, as Debian expects of a package. The install runs with
# DESTDIR set to the staging root, so that paths written into installed
# files (the service unit's ExecStart) name /usr and not the staging root.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# The maintainer scripts: the port reservation applied at install, the
# service stopped before removal and its enablement state kept or purged as
# Debian's own packages do.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
  ${PROJECT_SOURCE_DIR}/packaging/debian/postinst
  ${PROJECT_SOURCE_DIR}/packaging/debian/prerm
  ${PROJECT_SOURCE_DIR}/packaging/debian/postrm)

include(CPack)
