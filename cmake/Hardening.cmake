# The hardening Debian builds its packages with (dpkg-buildflags with every
# hardening feature on): fortified C library calls, the stack protector,
# format checks, and a read-only relocation table bound at start (relro,
# bindnow). Programs are position-independent executables (PIE), GCC's
# default here. Only the hardening flags are taken; the build type keeps
# choosing optimisation and debug information. Fortification needs an
# optimised build and conflicts with the sanitizers, so Debug, sanitizer and
# fuzz builds are left as they are.
option(PYSSLO_HARDENING "Build with dpkg-buildflags' hardening flags" ON)

function(pyssloarkiv_hardening)
  if(NOT PYSSLO_HARDENING OR PYSSLO_SANITIZE OR PYSSLO_FUZZ)
    return()
  endif()
  find_program(PYSSLO_DPKG_BUILDFLAGS dpkg-buildflags)
  if(NOT PYSSLO_DPKG_BUILDFLAGS)
    message(STATUS "dpkg-buildflags not found: no hardening flags")
    return()
  endif()
  set(kompilering)
  set(lankning)
  foreach(slag CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
              ${PYSSLO_DPKG_BUILDFLAGS} --get ${slag}
      OUTPUT_VARIABLE flaggor OUTPUT_STRIP_TRAILING_WHITESPACE)
    separate_arguments(flaggor UNIX_COMMAND "${flaggor}")
    foreach(f IN LISTS flaggor)
      if(f MATCHES "^-Wl,")
        list(APPEND lankning ${f})
      elseif(f MATCHES "^(-D_FORTIFY_SOURCE|-fstack-|-fcf-protection|-Wformat|-Werror=format)")
        list(APPEND kompilering ${f})
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES kompilering)
  message(STATUS "Hardening: ${kompilering} ${lankning}")
  set(optimerad "$<NOT:$<CONFIG:Debug>>")
  foreach(f IN LISTS kompilering)
    add_compile_options("$<${optimerad}:${f}>")
  endforeach()
  add_link_options(${lankning})
endfunction()
pyssloarkiv_hardening()
