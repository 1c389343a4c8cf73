# The Debian package: `cpack --preset release` makes
# build/release/bmi-check_<version>_<architecture>.deb from the install rules.
# Beside what `cmake --install` puts in place, a Debian package needs its
# manual page compressed and a copyright file and a changelog in its
# documentation directory; a script run by cpack on the staged files adds
# them, so that a plain install stays as it is. The dependencies are found
# by dpkg-shlibdeps (Debian package dpkg-dev).
#
# The same commit gives the same bytes, wherever and whenever it is packaged
# (cmake/ReproduciblePackages.cmake).

set(BMI_CHECK_PACKAGE_MAINTAINER "bmi-check developers <bmi-check@example.org>"
    CACHE STRING "Maintainer field of the Debian package: name <address>")

set(CPACK_PACKAGE_NAME bmi-check)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "body-mass index verdict in Japanese, at the console")
set(CPACK_PACKAGE_DESCRIPTION "bmi-check asks for a weight in kilograms and a height in centimetres, in
Japanese, reads the two numbers from standard input and answers with one
Japanese sentence: thin, normal, a little overweight or obese, by the
body-mass index and the bounds 20, 24 and 26. Everything it writes is
Shift_JIS (code page 932); bmi-check-utf8, the same program with its texts
in UTF-8, is the one to run at a UTF-8 terminal.")
set(CPACK_STRIP_FILES ON)

include(${CMAKE_CURRENT_LIST_DIR}/ReproduciblePackages.cmake)

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${BMI_CHECK_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

find_program(BMI_CHECK_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(NOT BMI_CHECK_DPKG_SHLIBDEPS)
    message(STATUS "dpkg-shlibdeps not found (Debian package dpkg-dev): "
                   "a .deb made now would not depend on the C library")
endif()

# The copyright file in Debian's machine-readable format, with the licence's
# text taken from LICENSE: its lines after the copyright line, each indented
# by one space, an empty one written as " .".
set(copyright_line "Copyright (c) 2026 the bmi-check authors")
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(FIND "${licence}" "${copyright_line}\n\n" start)
if(start LESS 0)
    message(FATAL_ERROR "LICENSE has no line \"${copyright_line}\" with an empty line after it")
endif()
string(LENGTH "${copyright_line}\n\n" length)
math(EXPR start "${start} + ${length}")
string(SUBSTRING "${licence}" ${start} -1 licence)
string(STRIP "${licence}" licence)
string(REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REPLACE "\n" "\n " licence "${licence}")
set(BMI_CHECK_MIT_LICENSE_TEXT " ${licence}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/copyright.in debian/copyright @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)

set(BMI_CHECK_DEBIAN_FILES_SCRIPT ${CMAKE_CURRENT_BINARY_DIR}/debian-files.cmake)
file(CONFIGURE OUTPUT ${BMI_CHECK_DEBIAN_FILES_SCRIPT} @ONLY CONTENT [[
# Written by cmake/Packaging.cmake; cpack runs it on the staged files.
set(staged "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(doc "${staged}/@CMAKE_INSTALL_DOCDIR@")
file(MAKE_DIRECTORY "${doc}")
file(COPY_FILE "@CMAKE_CURRENT_BINARY_DIR@/debian/copyright" "${doc}/copyright")
# The copyright file holds the licence already; a second copy is one lintian
# calls extra.
file(REMOVE "${doc}/LICENSE")
# SOURCE_DATE_EPOCH's time (package-time.cmake).
string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE "${doc}/changelog" "bmi-check (@PROJECT_VERSION@) unstable; urgency=medium

  * Version @PROJECT_VERSION@, packaged by CPack.

 -- @BMI_CHECK_PACKAGE_MAINTAINER@  ${date}
")
# -n leaves the name and time out of the gzip header, as Debian asks; Debian
# compresses the documentation past 4 kB, the README among it.
execute_process(
    COMMAND gzip -9nf "${staged}/@CMAKE_INSTALL_MANDIR@/man1/bmi-check.1"
        "${staged}/@CMAKE_INSTALL_MANDIR@/man1/bmi-check-utf8.1" "${doc}/changelog" "${doc}/README.md"
    COMMAND_ERROR_IS_FATAL ANY)
# cpack strips the programs, but leaves the compiler's and linker's notes,
# which no one needs at run time; dh_strip takes them out too.
file(GLOB programs "${staged}/@CMAKE_INSTALL_BINDIR@/*")
execute_process(
    COMMAND "@CMAKE_STRIP@" --remove-section=.comment --remove-section=.note ${programs}
    COMMAND_ERROR_IS_FATAL ANY)
file(CHMOD "${doc}/copyright" "${doc}/changelog.gz" "${doc}/README.md.gz" "${staged}/@CMAKE_INSTALL_MANDIR@/man1/bmi-check.1.gz"
    "${staged}/@CMAKE_INSTALL_MANDIR@/man1/bmi-check-utf8.1.gz"
    PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
]])
list(PREPEND CPACK_PRE_BUILD_SCRIPTS ${BMI_CHECK_DEBIAN_FILES_SCRIPT})

include(CPack)
