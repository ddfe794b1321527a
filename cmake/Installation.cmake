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
