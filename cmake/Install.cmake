# What `cmake --install` puts in place, and cpack packages: on Linux the
# programs in bin, their manual page and the README, news and licence in the
# documentation directory (with BMI_CHECK_STATIC, the notices of the libraries
# linked in beside them); on Windows one folder with the programs beside
# their README, licence and news. And the uninstall target, which takes it
# away again.

# Every directory an install makes is 0755 whatever the umask, as a system's
# directories are and Debian requires; the files get their modes from the
# install rules. CMake hands this mode to mkdir, which the umask masks, so the
# install notes which of its directories do not exist yet, and gives them the
# mode at its end.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
if(WIN32)
    set(BMI_CHECK_INSTALL_DESTINATIONS .)
else()
    set(BMI_CHECK_INSTALL_DESTINATIONS ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_DOCDIR} ${CMAKE_INSTALL_MANDIR}/man1)
endif()
install(CODE "set(bmi_check_destinations [==[${BMI_CHECK_INSTALL_DESTINATIONS}]==])")
install(CODE [[
    set(bmi_check_new_directories "")
    foreach(directory IN LISTS bmi_check_destinations)
        cmake_path(ABSOLUTE_PATH directory BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}" NORMALIZE)
        string(REGEX REPLACE "(.)/+$" "\\1" directory "$ENV{DESTDIR}${directory}")
        # Up to the first directory that is there already, which stays as it is.
        # (The install script runs with no policies set: no IN_LIST.)
        while(NOT EXISTS "${directory}")
            list(FIND bmi_check_new_directories "${directory}" seen)
            if(seen GREATER_EQUAL 0)
                break()
            endif()
            list(APPEND bmi_check_new_directories "${directory}")
            cmake_path(GET directory PARENT_PATH parent)
            if(parent STREQUAL directory OR parent STREQUAL "")
                break()
            endif()
            set(directory "${parent}")
        endwhile()
    endforeach()
]])

if(WIN32)
    # Unzipped, the programs sit beside their README, licence and news, ready
    # to run; the text files with Windows' CR LF line ends, so that Notepad
    # and `type` show their lines, and a .txt name, so that a double-click
    # opens them.
    configure_file(LICENSE LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
    configure_file(NEWS.md NEWS.txt @ONLY NEWLINE_STYLE CRLF)
    install(TARGETS ${BMI_CHECK_PROGRAMS} RUNTIME DESTINATION .)
    install(FILES README.txt ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt ${CMAKE_CURRENT_BINARY_DIR}/NEWS.txt DESTINATION .)
else()
    install(TARGETS ${BMI_CHECK_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    # A distribution that puts the licence where its own rules say (Fedora's
    # %license, Arch's /usr/share/licenses) turns BMI_CHECK_INSTALL_LICENSE off.
    set(documents README.md NEWS.md)
    if(BMI_CHECK_INSTALL_LICENSE)
        list(APPEND documents LICENSE)
    endif()
    install(FILES ${documents} DESTINATION ${CMAKE_INSTALL_DOCDIR})
    if(BMI_CHECK_STATIC)
        include(${CMAKE_CURRENT_LIST_DIR}/StaticLibraryNotices.cmake)
    endif()
    # One page for every program, bmi-check.1, to which each other program's
    # page leads (BMI_CHECK_MANUAL_PAGES lists them all, for the packaging).
    # The page in the tree names no version, so that it reads as it is
    # (`man -l doc/bmi-check.1`); the installed one has project()'s in its
    # footer.
    file(READ doc/bmi-check.1 page)
    set(unversioned [[ "bmi\-check" "User Commands"]])
    string(FIND "${page}" "${unversioned}" at)
    if(at LESS 0)
        message(FATAL_ERROR "doc/bmi-check.1's .TH line has no${unversioned} to give the version to")
    endif()
    string(REPLACE "${unversioned}" " \"bmi\\-check ${PROJECT_VERSION}\" \"User Commands\"" page "${page}")
    file(CONFIGURE OUTPUT man/bmi-check.1 CONTENT "${page}" @ONLY)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/doc/bmi-check.1)
    set(BMI_CHECK_MANUAL_PAGES bmi-check.1)
    foreach(program IN LISTS BMI_CHECK_PROGRAMS)
        if(NOT program STREQUAL "bmi-check")
            file(CONFIGURE OUTPUT man/${program}.1 CONTENT ".so man1/bmi-check.1\n")
            list(APPEND BMI_CHECK_MANUAL_PAGES ${program}.1)
        endif()
    endforeach()
    list(TRANSFORM BMI_CHECK_MANUAL_PAGES PREPEND ${CMAKE_CURRENT_BINARY_DIR}/man/ OUTPUT_VARIABLE manual_page_files)
    install(FILES ${manual_page_files} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

install(CODE [[
    if(bmi_check_new_directories)
        file(CHMOD ${bmi_check_new_directories} DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
    endif()
]])

# `cmake --build <dir> --target uninstall` removes the files that
# `cmake --install <dir>` put in place, as its install_manifest.txt lists them,
# under the same DESTDIR, and the project's own directories that this leaves
# empty. Each install records that DESTDIR and where those directories went,
# for the uninstall to check (cmake/Uninstall.cmake).
#
# cpack installs the project's one component by its name, not as a whole
# (CPACK_INSTALL_CMAKE_PROJECTS, read by include(CPack) in the packaging), so
# CMake writes cpack's manifest as install_manifest_<component>.txt beside
# the user's install_manifest.txt, not over it, and the record follows it:
# the user's own install's stay as they are, and the uninstall target keeps
# working for it.
if(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME)
    set(bmi_check_component ${CMAKE_INSTALL_DEFAULT_COMPONENT_NAME})
else()
    set(bmi_check_component Unspecified)
endif()
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};${bmi_check_component};/")
set(BMI_CHECK_INSTALL_RECORD ${CMAKE_CURRENT_BINARY_DIR}/install_record)
if(WIN32)
    set(BMI_CHECK_OWN_DIRECTORIES "")
else()
    set(BMI_CHECK_OWN_DIRECTORIES ${CMAKE_INSTALL_DOCDIR})
endif()
install(CODE "set(bmi_check_own_directories [==[${BMI_CHECK_OWN_DIRECTORIES}]==])")
install(CODE "set(bmi_check_record [==[${BMI_CHECK_INSTALL_RECORD}]==])")
install(CODE [[
    list(TRANSFORM bmi_check_own_directories PREPEND "${CMAKE_INSTALL_PREFIX}/" REGEX "^[^/]")
    if(CMAKE_INSTALL_COMPONENT)
        string(APPEND bmi_check_record "_${CMAKE_INSTALL_COMPONENT}")
    endif()
    file(WRITE "${bmi_check_record}.cmake" "set(installed_destdir [==[$ENV{DESTDIR}]==])
set(installed_own_directories [==[${bmi_check_own_directories}]==])
")
]])
add_custom_target(uninstall
    COMMAND ${CMAKE_COMMAND} -D MANIFEST=${CMAKE_CURRENT_BINARY_DIR}/install_manifest.txt
        -D RECORD=${BMI_CHECK_INSTALL_RECORD}.cmake -P ${PROJECT_SOURCE_DIR}/cmake/Uninstall.cmake
    VERBATIM)
