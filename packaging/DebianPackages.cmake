# The Debian packages (cpack -G DEB), split as Debian ships libraries: one
# package per install component. Every package carries the licence
# (copyright, machine-readable) and the changelog in its own documentation
# folder, as Debian requires.

set(PYSSLOARKIV_UNDERHALLARE "Pysslo <support@pysslo.se>")
set(PYSSLOARKIV_DEB_VERSION ${PROJECT_VERSION}-1)
set(PYSSLOARKIV_LIB_PAKET libpyssloarkiv${PROJECT_VERSION_MAJOR})
configure_file(changelog.Debian.in ${CMAKE_CURRENT_BINARY_DIR}/changelog.Debian
  @ONLY)
execute_process(COMMAND gzip -9n
  INPUT_FILE ${CMAKE_CURRENT_BINARY_DIR}/changelog.Debian
  OUTPUT_FILE ${CMAKE_CURRENT_BINARY_DIR}/changelog.Debian.gz)

set(komponenter lib dev pyk)
set(paketnamn ${PYSSLOARKIV_LIB_PAKET} libpyssloarkiv-dev pyk)
if(TARGET PyssloArkivDesign)
  list(APPEND komponenter designer)
  list(APPEND paketnamn pyssloarkiv-designer)
endif()
# The Python module, once something installs into the component "python"
# (into lib/python3/dist-packages, where Debian keeps Python 3 modules); the
# rules must come before this folder in the top CMakeLists.txt.
get_cmake_property(alla_komponenter COMPONENTS)
if("python" IN_LIST alla_komponenter)
  list(APPEND komponenter python)
  list(APPEND paketnamn python3-pyssloarkiv)
endif()
foreach(komponent paket IN ZIP_LISTS komponenter paketnamn)
  string(TOUPPER ${komponent} KOMPONENT)
  set(CPACK_DEBIAN_${KOMPONENT}_PACKAGE_NAME ${paket})
  install(FILES copyright ${CMAKE_CURRENT_BINARY_DIR}/changelog.Debian.gz
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${paket}
    COMPONENT ${komponent})
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${komponenter})
set(CPACK_PACKAGE_NAME pyssloarkiv)
set(CPACK_PACKAGE_VENDOR Pysslo)
set(CPACK_PACKAGE_CONTACT ${PYSSLOARKIV_UNDERHALLARE})
set(CPACK_DEBIAN_PACKAGE_SOURCE pyssloarkiv)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PROJECT_HOMEPAGE_URL})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Dependencies on other packages come from the programs' and libraries' own
# needs (dpkg-shlibdeps); the library gets a shlibs file besides its symbols
# file.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")

# Each package's summary line and description. CPack would put the
# project's summary in front of each unless it is CPack's default.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CMAKE_PROJECT_NAME} built using CMake")
set(inledning "Pysslo Arkiv holds a database of tables, fields and text records
wholly in memory and saves it as one .pyk file, optionally with a password
and enciphered.
")
set(CPACK_DEBIAN_LIB_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_LIB_DESCRIPTION "small single-file database engine - shared library
${inledning}
This package has the shared library of the engine.")
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_DESCRIPTION "small single-file database engine - development files
${inledning}
This package has what programs that use the engine are built with: the
C++ headers, the static library, the link to the shared library, the CMake
package PyssloArkiv and the pkg-config file pyssloarkiv.")
set(CPACK_DEBIAN_PYK_PACKAGE_SECTION database)
set(CPACK_DEBIAN_PYK_DESCRIPTION "command-line tool for Pysslo Arkiv databases
${inledning}
This package has pyk, which reads, changes, imports and exports databases
from scripts and terminals (CSV, TSV, JSON and SQL), with bash completion.
It needs no graphical libraries.")
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
set(CPACK_DEBIAN_PYTHON_DESCRIPTION "Python module for Pysslo Arkiv databases
${inledning}
This package has the Python 3 module pyssloarkiv, built on the engine's C
interface.")
set(CPACK_DEBIAN_DESIGNER_PACKAGE_SECTION database)
set(CPACK_DEBIAN_DESIGNER_DESCRIPTION "designer program for Pysslo Arkiv databases
${inledning}
This package has PyssloArkivDesign, a Qt program that creates, opens and
edits databases in a window, with the engine as its plugin, its desktop
entry, the file type of .pyk files and its help page.")

# Dependencies between the packages. dpkg-shlibdeps runs in a package's
# staging folder and finds the engine library in the library package's one
# beside it, but learns its package only once that is installed, so the
# package is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
  ../lib${CPACK_PACKAGING_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR})
set(lib_beroende "${PYSSLOARKIV_LIB_PAKET} (= ${PYSSLOARKIV_DEB_VERSION})")
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "${lib_beroende}")
set(CPACK_DEBIAN_PYK_PACKAGE_DEPENDS
  "${PYSSLOARKIV_LIB_PAKET} (>= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS
  "${PYSSLOARKIV_LIB_PAKET} (>= ${PROJECT_VERSION}), python3")

# The library package: its symbols file, and the ldconfig trigger instead of
# maintainer scripts. CPack writes postinst and postrm calling ldconfig
# unless files of those names are listed here; listed but missing, they are
# skipped, so the package has no maintainer scripts at all.
configure_file(${PYSSLOARKIV_LIB_PAKET}.symbols
  ${CMAKE_CURRENT_BINARY_DIR}/deb-lib/symbols COPYONLY)
set(CPACK_DEBIAN_LIB_PACKAGE_CONTROL_EXTRA
  ${CMAKE_CURRENT_BINARY_DIR}/deb-lib/symbols
  ${CMAKE_CURRENT_SOURCE_DIR}/triggers
  ${CMAKE_CURRENT_BINARY_DIR}/deb-lib/inga-skript/postinst
  ${CMAKE_CURRENT_BINARY_DIR}/deb-lib/inga-skript/postrm)
include(CPack)
