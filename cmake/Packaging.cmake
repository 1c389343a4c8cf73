# The Debian package: `cpack --preset release` makes
# build/release/bmi-check_<version>_<architecture>.deb from the install rules.
# Beside what `cmake --install` puts in place, a Debian package needs its
# manual page compressed and a copyright file and a changelog in its
# documentation directory; a script run by cpack on the staged files adds
# them, so that a plain install stays as it is. The dependencies are found
# by dpkg-shlibdeps (Debian package dpkg-dev).

set(BMI_CHECK_PACKAGE_MAINTAINER "bmi-check developers <bmi-check@example.org>"
    CACHE STRING "Maintainer field of the Debian package: name <address>")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME bmi-check)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "body-mass index verdict in Japanese, at the console")
set(CPACK_PACKAGE_DESCRIPTION "bmi-check asks for a weight in kilograms and a height in centimetres, in
Japanese, reads the two numbers from standard input and answers with one
Japanese sentence: thin, normal, a little overweight or obese, by the
body-mass index and the bounds 20, 24 and 26. Everything it writes is
Shift_JIS (code page 932); bmi-check-utf8, the same program with its texts
in UTF-8, is the one to run at a UTF-8 terminal.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${BMI_CHECK_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)

find_program(BMI_CHECK_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(NOT BMI_CHECK_DPKG_SHLIBDEPS)
    message(STATUS "dpkg-shlibdeps not found (Debian package dpkg-dev): "
                   "a .deb made now would not depend on the C library")
endif()

# The changelog's date is the configuration's (or SOURCE_DATE_EPOCH's).
string(TIMESTAMP BMI_CHECK_PACKAGE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(BMI_CHECK_DEBIAN_FILES_SCRIPT ${CMAKE_CURRENT_BINARY_DIR}/debian-files.cmake)
file(CONFIGURE OUTPUT ${BMI_CHECK_DEBIAN_FILES_SCRIPT} @ONLY CONTENT [[
# Written by cmake/Packaging.cmake; cpack runs it on the staged files.
set(staged "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(doc "${staged}/@CMAKE_INSTALL_DOCDIR@")
file(MAKE_DIRECTORY "${doc}")
file(WRITE "${doc}/copyright" "bmi-check

Copyright 2026 the bmi-check developers
License: no licence has been stated for bmi-check yet.
")
file(WRITE "${doc}/changelog" "bmi-check (@PROJECT_VERSION@) unstable; urgency=medium

  * Version @PROJECT_VERSION@, packaged by CPack.

 -- @BMI_CHECK_PACKAGE_MAINTAINER@  @BMI_CHECK_PACKAGE_DATE@
")
# -n leaves the name and time out of the gzip header, as Debian asks.
execute_process(
    COMMAND gzip -9nf "${staged}/@CMAKE_INSTALL_MANDIR@/man1/bmi-check.1"
        "${staged}/@CMAKE_INSTALL_MANDIR@/man1/bmi-check-utf8.1" "${doc}/changelog"
    COMMAND_ERROR_IS_FATAL ANY)
file(CHMOD "${doc}" DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
file(CHMOD "${doc}/copyright" "${doc}/changelog.gz" "${staged}/@CMAKE_INSTALL_MANDIR@/man1/bmi-check.1.gz"
    "${staged}/@CMAKE_INSTALL_MANDIR@/man1/bmi-check-utf8.1.gz"
    PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
]])
set(CPACK_PRE_BUILD_SCRIPTS ${BMI_CHECK_DEBIAN_FILES_SCRIPT})

include(CPack)
