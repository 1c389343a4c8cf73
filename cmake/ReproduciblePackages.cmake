# Shared by the Debian and the Windows packaging: the same commit gives the
# same package bytes, wherever, whenever and by whomever it is packaged.
#
# - Every time in a package (the files', the archive members', the
#   changelog's) is SOURCE_DATE_EPOCH. Where it is not set already, cpack
#   takes the last commit's time: from git in the project's own checkout, or
#   from cmake/source-date-epoch, where `git archive` writes it into a source
#   tarball (export-subst in .gitattributes). No date is kept by hand.
# - cpack works in UTC, so that a zip entry's DOS time, which has no time
#   zone, is the same in every time zone.
# - Every directory in a package is 0755, whatever the umask: the install
#   makes its own so (cmake/Install.cmake), and a script run by cpack on the
#   staged files does the same for those that cpack makes itself (the
#   packaging prefix, the archive's top folder). Files get their modes from
#   the install rules.
# - Who packages, and on which filesystem, changes nothing: a script run by
#   cpack on each package it has made writes the archives again with their
#   members sorted and owned by root, and counts the .deb's Installed-Size
#   from its files (cmake/NormalisePackages.cmake).

# Read by cpack at each run, before any generator, so that a new commit needs
# no new configuration.
find_package(Git QUIET)
set(BMI_CHECK_PACKAGE_TIME_SCRIPT ${CMAKE_CURRENT_BINARY_DIR}/package-time.cmake)
file(CONFIGURE OUTPUT ${BMI_CHECK_PACKAGE_TIME_SCRIPT} @ONLY CONTENT [[
# Written by cmake/ReproduciblePackages.cmake; cpack reads it first.
set(ENV{TZ} UTC0)
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    unset(epoch)
    # Only the project's own checkout counts, not one it happens to lie in.
    if(EXISTS "@GIT_EXECUTABLE@")
        execute_process(COMMAND "@GIT_EXECUTABLE@" -C "@PROJECT_SOURCE_DIR@" rev-parse --show-toplevel
            OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status ERROR_QUIET)
        file(REAL_PATH "@PROJECT_SOURCE_DIR@" source)
        if(status EQUAL 0 AND top STREQUAL source)
            execute_process(COMMAND "@GIT_EXECUTABLE@" -C "@PROJECT_SOURCE_DIR@" log -1 --format=%ct
                OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
        endif()
    endif()
    if(NOT DEFINED epoch)
        # In a git checkout this file holds its placeholder, not a number.
        file(STRINGS "@PROJECT_SOURCE_DIR@/cmake/source-date-epoch" epoch LIMIT_COUNT 1 REGEX "^[0-9]+$")
    endif()
    if(NOT epoch)
        message(FATAL_ERROR "No commit time for the package's dates: this is neither the project's git checkout "
            "nor a tarball made by git archive. Set SOURCE_DATE_EPOCH to the seconds since 1970 to use.")
    endif()
    set(ENV{SOURCE_DATE_EPOCH} ${epoch})
endif()
]])
set(CPACK_PROJECT_CONFIG_FILE ${BMI_CHECK_PACKAGE_TIME_SCRIPT})

set(BMI_CHECK_PACKAGE_MODES_SCRIPT ${CMAKE_CURRENT_BINARY_DIR}/package-modes.cmake)
file(CONFIGURE OUTPUT ${BMI_CHECK_PACKAGE_MODES_SCRIPT} @ONLY CONTENT [[
# Written by cmake/ReproduciblePackages.cmake; cpack runs it on the staged files.
file(GLOB_RECURSE directories LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
set(staged "${CPACK_TEMPORARY_DIRECTORY}")
foreach(path IN LISTS directories)
    if(IS_DIRECTORY "${path}" AND NOT IS_SYMLINK "${path}")
        list(APPEND staged "${path}")
    endif()
endforeach()
file(CHMOD ${staged} DIRECTORY_PERMISSIONS @CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS@)
]])
list(APPEND CPACK_PRE_BUILD_SCRIPTS ${BMI_CHECK_PACKAGE_MODES_SCRIPT})
list(APPEND CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/NormalisePackages.cmake)
