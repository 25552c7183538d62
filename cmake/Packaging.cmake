# The version header, the install rules and the Debian package (cpack -G DEB, or
# scripts/package.sh). Included once from the top CMakeLists.txt, after the programs are defined.
include(GNUInstallDirs)

# --- The version: project(VERSION) is its one source -------------------------------------------
# version.h defines KESTREL_VERSION_TEXT; targets that show the version link kestrel_version.
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in ${CMAKE_BINARY_DIR}/generated/version.h @ONLY)
add_library(kestrel_version INTERFACE)
target_include_directories(kestrel_version INTERFACE ${CMAKE_BINARY_DIR}/generated)

# --- What is installed: the two programs and what they and the desktop need ---------------------
# Tests, benchmarks and the static libraries have no install rules: they stay in the build.
foreach(program kestrel kestrel-setup)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
# kestrel-setup finds install.ini here, beside its bin folder (setup/shippedresources.cpp).
install(FILES ${CMAKE_SOURCE_DIR}/resources/install.ini DESTINATION ${CMAKE_INSTALL_DATADIR}/kestrel)

set(KESTREL_PACKAGING ${CMAKE_SOURCE_DIR}/packaging)
install(FILES ${KESTREL_PACKAGING}/kestrel.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${KESTREL_PACKAGING}/icons/kestrel.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${KESTREL_PACKAGING}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kestrel)

# The icon in the fixed sizes of the hicolor theme, drawn from the one SVG when rsvg-convert
# is there (scripts/deps.sh installs it); without it the menu still has the scalable one.
find_program(KESTREL_RSVG_CONVERT rsvg-convert)
if(KESTREL_RSVG_CONVERT)
  set(icon_pngs)
  foreach(size 16 22 24 32 48 64 128 256)
    set(png ${CMAKE_BINARY_DIR}/icons/${size}x${size}/kestrel.png)
    add_custom_command(
      OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
      COMMAND ${KESTREL_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${KESTREL_PACKAGING}/icons/kestrel.svg
      DEPENDS ${KESTREL_PACKAGING}/icons/kestrel.svg
      VERBATIM)
    list(APPEND icon_pngs ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  add_custom_target(kestrel_icons ALL DEPENDS ${icon_pngs})
endif()

# Debian wants the changelog and the manual pages compressed without a time stamp (gzip -n).
# The changelog has one entry per version, dated by SOURCE_DATE_EPOCH when it is set.
string(TIMESTAMP KESTREL_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(KESTREL_MAINTAINER "Kestrel developers <kestrel@kestrel.invalid>")
configure_file(${KESTREL_PACKAGING}/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
configure_file(${KESTREL_PACKAGING}/kestrel.1 ${CMAKE_BINARY_DIR}/packaging/kestrel.1 @ONLY)
configure_file(${KESTREL_PACKAGING}/kestrel-setup.1 ${CMAKE_BINARY_DIR}/packaging/kestrel-setup.1 @ONLY)
set(compressed)
foreach(doc changelog kestrel.1 kestrel-setup.1)
  set(plain ${CMAKE_BINARY_DIR}/packaging/${doc})
  add_custom_command(
    OUTPUT ${plain}.gz
    COMMAND gzip -9nkf ${plain}
    DEPENDS ${plain}
    VERBATIM)
  list(APPEND compressed ${plain}.gz)
endforeach()
add_custom_target(kestrel_package_docs ALL DEPENDS ${compressed})
install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kestrel)
install(FILES ${CMAKE_BINARY_DIR}/packaging/kestrel.1.gz ${CMAKE_BINARY_DIR}/packaging/kestrel-setup.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# --- The Debian package -------------------------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Kestrel developers")
set(CPACK_PACKAGE_CONTACT ${KESTREL_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "sales and warehouse accounting for trading firms")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/package)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # kestrel_<version>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${KESTREL_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# CPack puts the summary above this and indents it the way a control file wants.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Kestrel keeps the sales and the stock of a small wholesale or retail firm:
invoices and their printed papers, receipts into lots and stock cards per
warehouse, client accounts, orders, cash orders, production and moves
between warehouses, with a Russian user interface. Several workstations
share one data root, in SQLite files or on a PostgreSQL server.

kestrel-setup creates an installation, optionally with a sample firm.")
# The libraries the programs link, as dpkg-shlibdeps reads them off the binaries, and what the
# programs use at run time without linking it: Qt's window system plugins, its Russian
# translation, the report fonts, the archiver of the archive command.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n, fonts-dejavu-core, arj")
# The command-line client of the database server, for a firm that keeps its data there.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "postgresql-client")
# No maintainer scripts: the package never touches a data root, so installing, upgrading or
# removing it leaves every installation as it was.
include(CPack)
