# The notices of what a static link puts into the programs: with
# BMI_CHECK_STATIC the programs carry the GNU C Library (LGPL-2.1-or-later)
# and GCC's libstdc++ and libgcc (GPL-3.0-or-later with the GCC Runtime
# Library Exception), so their archive must carry those licences and say where
# the library sources are. Beside the README and LICENSE in the documentation
# directory, they install:
#
#   NOTICE                what is linked in, from which Debian source package
#                         and version, and where its source and ours are
#                         (cmake/static/NOTICE.in)
#   <source>.copyright    Debian's copyright file of each library's package,
#                         which holds every notice of that source
#   LGPL-2.1, GPL-3       the licences' texts, which those files cite
#
# The libraries are found where the compiler links them from, and their
# packages by dpkg; a static build elsewhere than on Debian stops here, since
# its archive could not say what it carries.

find_program(BMI_CHECK_DPKG_QUERY dpkg-query)
if(NOT BMI_CHECK_DPKG_QUERY)
    message(FATAL_ERROR "BMI_CHECK_STATIC needs dpkg-query, to name the packages of the libraries it links in")
endif()

# library_package(LIBRARY OUT_PACKAGE): the Debian package that holds the
# static library LIBRARY (libc.a, ...) as the compiler links it.
function(library_package library out)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${library}
        OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    file(REAL_PATH "${path}" path)
    execute_process(COMMAND ${BMI_CHECK_DPKG_QUERY} --search "${path}"
        OUTPUT_VARIABLE owner OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status ERROR_QUIET)
    # With /usr merged, dpkg may know the file under /lib, the name it had before.
    if(NOT status EQUAL 0 AND path MATCHES "^/usr(/.*)$")
        execute_process(COMMAND ${BMI_CHECK_DPKG_QUERY} --search "${CMAKE_MATCH_1}"
            OUTPUT_VARIABLE owner OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status ERROR_QUIET)
    endif()
    if(NOT status EQUAL 0 OR NOT owner MATCHES "^([^:, ]+)(:[^:, ]+)?: ")
        message(FATAL_ERROR "${library} (${path}) belongs to no Debian package; "
            "a static archive must say where the libraries it carries come from")
    endif()
    set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()

# package_field(PACKAGE FORMAT OUT): dpkg-query's FORMAT for the installed PACKAGE.
function(package_field package format out)
    execute_process(COMMAND ${BMI_CHECK_DPKG_QUERY} --show --showformat=${format} ${package}
        OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    set(${out} "${value}" PARENT_SCOPE)
endfunction()

set(notices ${CMAKE_CURRENT_BINARY_DIR}/static-libraries)
set(notice_files ${notices}/NOTICE)
set(BMI_CHECK_STATIC_LIBRARIES "")
set(BMI_CHECK_STATIC_SOURCES "")
foreach(entry IN ITEMS "libc.a|the GNU C Library|LGPL-2.1-or-later|LGPL-2.1"
        "libstdc++.a|GCC's C++ library, libstdc++|GPL-3.0-or-later WITH GCC-exception-3.1|GPL-3"
        "libgcc.a|GCC's run-time support, libgcc and libgcc_eh|GPL-3.0-or-later WITH GCC-exception-3.1|GPL-3")
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 library)
    list(GET entry 1 what)
    list(GET entry 2 licence)
    list(GET entry 3 text)
    library_package(${library} package)
    package_field(${package} [[${source:Package}]] source)
    package_field(${package} [[${source:Version}]] version)
    string(APPEND BMI_CHECK_STATIC_LIBRARIES "- ${what} (${library}),
  ${licence}:
  Debian package ${package}, from the source package ${source}
  at version ${version}; its copyright file here is ${source}.copyright.
")
    # Debian's copyright files may be links into another package's folder.
    file(REAL_PATH /usr/share/doc/${package}/copyright copyright)
    configure_file(${copyright} ${notices}/${source}.copyright COPYONLY)
    configure_file(/usr/share/common-licenses/${text} ${notices}/${text} COPYONLY)
    list(APPEND notice_files ${notices}/${source}.copyright ${notices}/${text})
    list(APPEND BMI_CHECK_STATIC_SOURCES "${source}=${version}")
endforeach()
list(REMOVE_DUPLICATES BMI_CHECK_STATIC_SOURCES)
list(JOIN BMI_CHECK_STATIC_SOURCES " " BMI_CHECK_STATIC_SOURCES)
list(REMOVE_DUPLICATES notice_files)
string(REPLACE "_" "-" BMI_CHECK_STATIC_PRESET static-${CMAKE_SYSTEM_PROCESSOR})
configure_file(${CMAKE_CURRENT_LIST_DIR}/static/NOTICE.in ${notices}/NOTICE @ONLY)
install(FILES ${notice_files} DESTINATION ${CMAKE_INSTALL_DOCDIR})
