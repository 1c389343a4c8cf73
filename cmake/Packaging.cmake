# The Linux packages, from the install rules: `cpack --preset release` makes
# the Debian package build/release/bmi-check_<version>_<architecture>.deb
# (release-arm64 the arm64 one, cross-built), and with BMI_CHECK_STATIC
# (`cpack --preset static-x86-64`, static-aarch64) cpack makes
# bmi-check-<version>-linux-<processor>.tar.gz, the same files in one folder,
# statically linked, for any Linux.
#
# Beside what `cmake --install` puts in place, a Debian package needs its
# manual page compressed and a copyright file and changelogs in its
# documentation directory; a script run by cpack on the staged files adds
# them, so that a plain install stays as it is. The changelogs are named as
# Debian names them: changelog.gz is the upstream one, NEWS.md, and
# changelog.Debian.gz the packaging's, which Debian's tools (lintian among
# them) read first as the package's own. The dependencies are found
# by dpkg-shlibdeps (Debian package dpkg-dev).
#
# The same commit gives the same bytes, wherever and whenever it is packaged
# (cmake/ReproduciblePackages.cmake).

set(BMI_CHECK_PACKAGE_MAINTAINER "bmi-check developers <bmi-check@example.org>"
    CACHE STRING "Maintainer field of the Debian package: name <address>")

set(CPACK_PACKAGE_NAME bmi-check)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "body-mass index verdict in Japanese, at the console")
set(CPACK_PACKAGE_DESCRIPTION "At a UTF-8 terminal, as most Linux terminals are, run bmi-check-utf8;
bmi-check is the same program with its texts in Shift_JIS (code page 932),
for a terminal or a file that expects it.
Each asks, in Japanese, for a weight in kilograms and a height in
centimetres, reads the two numbers from standard input and answers with one
Japanese sentence: thin, normal, a little overweight or obese, by the
body-mass index and the bounds 20, 24 and 26.")
set(CPACK_STRIP_FILES ON)

include(${CMAKE_CURRENT_LIST_DIR}/ReproduciblePackages.cmake)

if(BMI_CHECK_STATIC)
    set(CPACK_GENERATOR TGZ)
    set(CPACK_SYSTEM_NAME linux-${CMAKE_SYSTEM_PROCESSOR})
    include(CPack)
    return()
endif()

# The Debian package. Its architecture is the compiler's target's, as Debian
# names it; cross-built, dpkg-shlibdeps must look the libraries up as that
# architecture's (in the multiarch directories of, say, libc6:arm64, after
# `dpkg --add-architecture arm64`).
set(CPACK_GENERATOR DEB)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpmachine
    OUTPUT_VARIABLE BMI_CHECK_TARGET_TRIPLET OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
find_program(BMI_CHECK_DPKG_ARCHITECTURE dpkg-architecture)
if(BMI_CHECK_DPKG_ARCHITECTURE)
    execute_process(COMMAND ${BMI_CHECK_DPKG_ARCHITECTURE} -t ${BMI_CHECK_TARGET_TRIPLET} -q DEB_HOST_ARCH
        OUTPUT_VARIABLE BMI_CHECK_DEBIAN_ARCHITECTURE OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
        COMMAND_ERROR_IS_FATAL ANY)
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${BMI_CHECK_DEBIAN_ARCHITECTURE})
endif()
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
# dpkg-shlibdeps, which cpack runs after it, reads the architecture whose
# libraries to look up from the environment.
if(NOT "@BMI_CHECK_DEBIAN_ARCHITECTURE@" STREQUAL "")
    set(ENV{DEB_HOST_ARCH} "@BMI_CHECK_DEBIAN_ARCHITECTURE@")
endif()
set(staged "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(doc "${staged}/@CMAKE_INSTALL_DOCDIR@")
file(MAKE_DIRECTORY "${doc}")
file(COPY_FILE "@CMAKE_CURRENT_BINARY_DIR@/debian/copyright" "${doc}/copyright")
# The copyright file holds the licence already; a second copy is one lintian
# calls extra.
file(REMOVE "${doc}/LICENSE")
# The tags lintian reports on purpose, each with the reason, where lintian
# reads them.
set(overrides "${staged}/share/lintian/overrides")
file(MAKE_DIRECTORY "${overrides}")
file(COPY_FILE "@CMAKE_CURRENT_LIST_DIR@/debian/lintian-overrides" "${overrides}/bmi-check")
# SOURCE_DATE_EPOCH's time (package-time.cmake).
string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE "${doc}/changelog.Debian" "bmi-check (@PROJECT_VERSION@) unstable; urgency=medium

  * Version @PROJECT_VERSION@, packaged by CPack.

 -- @BMI_CHECK_PACKAGE_MAINTAINER@  ${date}
")
# The news that the install put beside the README is the upstream changelog.
file(RENAME "${doc}/NEWS.md" "${doc}/changelog")
# -n leaves the name and time out of the gzip header, as Debian asks; Debian
# compresses the changelogs, and the other documentation past 4 kB, the
# README among it.
set(manual_pages "@BMI_CHECK_MANUAL_PAGES@")
list(TRANSFORM manual_pages PREPEND "${staged}/@CMAKE_INSTALL_MANDIR@/man1/")
execute_process(
    COMMAND gzip -9nf ${manual_pages} "${doc}/changelog" "${doc}/changelog.Debian" "${doc}/README.md"
    COMMAND_ERROR_IS_FATAL ANY)
list(TRANSFORM manual_pages APPEND .gz)
# cpack strips the programs, but leaves the compiler's and linker's notes,
# which no one needs at run time; dh_strip takes them out too.
file(GLOB programs "${staged}/@CMAKE_INSTALL_BINDIR@/*")
execute_process(
    COMMAND "@CMAKE_STRIP@" --remove-section=.comment --remove-section=.note ${programs}
    COMMAND_ERROR_IS_FATAL ANY)
file(CHMOD "${overrides}/bmi-check" "${doc}/copyright" "${doc}/changelog.gz" "${doc}/changelog.Debian.gz"
    "${doc}/README.md.gz" ${manual_pages}
    PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
]])
list(PREPEND CPACK_PRE_BUILD_SCRIPTS ${BMI_CHECK_DEBIAN_FILES_SCRIPT})

include(CPack)
