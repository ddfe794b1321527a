# Where the installed parts go, as paths relative to the install prefix, and
# the same places as seen from the programs' folder. Installed programs find
# their libraries, the engine plugin and the help page relative to their own
# folder, so an installed tree can be moved.

set(PYSSLOARKIV_PLUGIN_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/pyssloarkiv)
set(PYSSLOARKIV_DOC_INSTALL_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/pyssloarkiv)
set(PYSSLOARKIV_CMAKE_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/PyssloArkiv)

# pyssloarkiv_relativ(<variable> <install dir>): <install dir> relative to
# the programs' folder, e.g. "../lib/x86_64-linux-gnu".
function(pyssloarkiv_relativ variabel mapp)
  file(RELATIVE_PATH vag /${CMAKE_INSTALL_BINDIR} /${mapp})
  set(${variabel} ${vag} PARENT_SCOPE)
endfunction()

pyssloarkiv_relativ(PYSSLOARKIV_BIN_TILL_LIB ${CMAKE_INSTALL_LIBDIR})
pyssloarkiv_relativ(PYSSLOARKIV_BIN_TILL_PLUGIN ${PYSSLOARKIV_PLUGIN_INSTALL_DIR})
pyssloarkiv_relativ(PYSSLOARKIV_BIN_TILL_DOC ${PYSSLOARKIV_DOC_INSTALL_DIR})

# Files and folders of the installed tree and the package: readable by all,
# programs and folders executable by all.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
  WORLD_READ WORLD_EXECUTE)

# pyssloarkiv_program(<target>): an installed program that links the shared
# engine. In the build folder it lies in bin/ beside lib/<multiarch>/, as
# installed, so it has the installed RUNPATH ($ORIGIN/../lib/<multiarch>) in
# both places and the install changes nothing. (Left to CMake, the build
# folder's program would get an absolute RUNPATH padded with empty entries
# for the install to rewrite, and an empty entry makes the loader search
# the current folder.)
function(pyssloarkiv_program mal)
  set_target_properties(${mal} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/${CMAKE_INSTALL_BINDIR}
    INSTALL_RPATH "$ORIGIN/${PYSSLOARKIV_BIN_TILL_LIB}"
    BUILD_WITH_INSTALL_RPATH ON)
endfunction()

# pyssloarkiv_manualsida(<page> <component>): installs the manual page
# <page> (e.g. pyk.1) of the current source folder, compressed as Debian
# installs manual pages, into the section its name ends with.
function(pyssloarkiv_manualsida sida komponent)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${sida})
  execute_process(COMMAND gzip -9n
    INPUT_FILE ${CMAKE_CURRENT_SOURCE_DIR}/${sida}
    OUTPUT_FILE ${CMAKE_CURRENT_BINARY_DIR}/${sida}.gz)
  string(REGEX MATCH "[0-9]$" avsnitt ${sida})
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${sida}.gz
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man${avsnitt} COMPONENT ${komponent})
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/Hardening.cmake)
