# Read by cpack when the root it runs in lacks the file utility, which
# CPack's own CPACK_DEBIAN_PACKAGE_SHLIBDEPS needs: the same dpkg-shlibdeps
# run on the game's binary, so the package still depends on the SFML
# libraries the binary was linked with, whatever their versions.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
    return()
endif()
set(work "${CPACK_PACKAGE_DIRECTORY}/_shlibdeps")
# dpkg-shlibdeps wants a source package around the binaries it reads.
file(MAKE_DIRECTORY "${work}/debian")
file(WRITE "${work}/debian/control" "")
execute_process(COMMAND dpkg-shlibdeps -O "${CPACK_GULVANE_BINARY}"
    WORKING_DIRECTORY "${work}"
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE errors)
file(REMOVE_RECURSE "${work}")
if(NOT result EQUAL 0 OR NOT output MATCHES "shlibs:Depends=([^\n]+)")
    message(FATAL_ERROR "dpkg-shlibdeps could not read ${CPACK_GULVANE_BINARY}: ${errors}")
endif()
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CMAKE_MATCH_1}")
