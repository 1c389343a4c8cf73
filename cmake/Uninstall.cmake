# Run by the uninstall target: removes each file MANIFEST (a build tree's
# install_manifest.txt) lists, under the DESTDIR of the environment, as
# `cmake --install` put them there; then the project's own directories, if
# that leaves them empty. Shared directories (bin, share/man/man1) stay.
#
# The manifest lists paths without the DESTDIR an install was staged under.
# RECORD, which each install writes beside it (cmake/Install.cmake), says
# which DESTDIR that was and where the project's own directories went: an
# uninstall under another DESTDIR, or with none after a staged install, would
# remove files that this build tree never put there, so it removes nothing.
# A DESTDIR is the same with or without slashes at its end.
if(NOT EXISTS "${MANIFEST}")
    # The finding first: CMake wraps a long error at spaces, and a long path would split it.
    message(FATAL_ERROR "Nothing was installed from this build tree: ${MANIFEST} is missing")
endif()
set(destdir "$ENV{DESTDIR}")
if(NOT destdir STREQUAL "" AND NOT IS_ABSOLUTE "${destdir}")
    message(FATAL_ERROR "DESTDIR (${destdir}) must be an absolute path")
endif()
if(NOT EXISTS "${RECORD}")
    message(FATAL_ERROR "Reinstall from this build tree, then uninstall: ${RECORD} is missing")
endif()
include("${RECORD}")
string(REGEX REPLACE "/+$" "" destdir "${destdir}")
string(REGEX REPLACE "/+$" "" installed_destdir "${installed_destdir}")
if(NOT installed_destdir STREQUAL destdir)
    if(installed_destdir STREQUAL "")
        set(where "was not staged (no DESTDIR)")
    else()
        set(where "was staged under DESTDIR=${installed_destdir}")
    endif()
    message(FATAL_ERROR "Nothing removed: the last install from this build tree ${where}, "
        "and the uninstall has DESTDIR=\"${destdir}\". Uninstall with the install's DESTDIR, "
        "or install again as you mean to uninstall.")
endif()

file(STRINGS "${MANIFEST}" files)
foreach(file IN LISTS files)
    set(path "${destdir}${file}")
    if(EXISTS "${path}" OR IS_SYMLINK "${path}")
        file(REMOVE "${path}")
        message(STATUS "Removed: ${path}")
    else()
        message(STATUS "Already gone: ${path}")
    endif()
endforeach()

foreach(directory IN LISTS installed_own_directories)
    set(path "${destdir}${directory}")
    if(NOT IS_DIRECTORY "${path}")
        continue()
    endif()
    file(GLOB left "${path}/*" "${path}/.*")
    if(left)
        message(STATUS "Kept, as it holds files the install did not put there: ${path}")
    else()
        # Empty, as just seen: REMOVE_RECURSE removes the directory alone.
        file(REMOVE_RECURSE "${path}")
        message(STATUS "Removed the empty directory: ${path}")
    endif()
endforeach()
