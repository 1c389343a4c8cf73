# The notices of what a static link puts into the programs: with
# BMI_CHECK_STATIC the programs carry the GNU C Library (LGPL-2.1-or-later)
# and GCC's libstdc++ and libgcc (GPL-3.0-or-later with the GCC Runtime
# Library Exception), so their archive must carry those licences and say where
# the library sources are. Beside the README and LICENSE in the documentation
# directory, they install:
#
#   NOTICE                what is linked in, from which Debian package and
#                         source package at which version, and where its
#                         source and ours are (cmake/static/NOTICE.in)
#   <source>.copyright    Debian's copyright file of each library's package,
#                         which holds every notice of that source
#   LGPL-2.1, GPL-3       the licences' texts, which those files cite
#
# What is linked in is what the linker itself takes: a program linked here
# as the programs are (BMI_CHECK_STATIC_COMPILE_OPTIONS and _LINK_OPTIONS, and
# the builder's CMAKE_CXX_FLAGS and CMAKE_EXE_LINKER_FLAGS, which may lead it
# to another C library) lists its input files (--trace). Each file's package
# is dpkg's (tools/debian-package-of). A file that no package holds, such as
# a C library built by hand to link the programs again, is named by its path
# and SHA-256; tools/release refuses one, since its record could not name it.
# The files are listed, one a line, in static-libraries/linked-files.txt,
# which tools/release reads for its record.

set(notices ${CMAKE_CURRENT_BINARY_DIR}/static-libraries)
set(probe ${notices}/probe)
file(REMOVE_RECURSE ${probe})
file(WRITE ${probe}/probe.cpp "int main() { return 0; }\n")
try_compile(linked ${probe}/build SOURCES ${probe}/probe.cpp
    COMPILE_DEFINITIONS ${BMI_CHECK_STATIC_COMPILE_OPTIONS}
    LINK_OPTIONS ${BMI_CHECK_STATIC_LINK_OPTIONS} -Wl,--trace
    OUTPUT_VARIABLE trace)
if(NOT linked)
    message(FATAL_ERROR "A static program could not be linked to learn what the linker takes:\n${trace}")
endif()
# Each input is a line of its own, an archive's members (as lld gives them)
# after its path in brackets; the build's command lines are no file.
file(WRITE ${probe}/trace.txt "${trace}")
file(STRINGS ${probe}/trace.txt lines REGEX "^/")
set(linked_files "")
foreach(line IN LISTS lines)
    string(REGEX REPLACE "\\([^/]*\\)$" "" path "${line}")
    if(EXISTS "${path}" AND NOT IS_DIRECTORY "${path}" AND NOT path MATCHES "^${probe}/")
        file(REAL_PATH "${path}" path)
        list(APPEND linked_files "${path}")
    endif()
endforeach()
list(REMOVE_DUPLICATES linked_files)
list(SORT linked_files)
if(NOT linked_files)
    message(FATAL_ERROR "The linker's --trace named no file:\n${trace}")
endif()
list(JOIN linked_files "\n" lines)
file(WRITE ${notices}/linked-files.txt "${lines}\n")

find_program(BMI_CHECK_DPKG_QUERY dpkg-query)
find_program(BMI_CHECK_BASH bash)

# file_packages(FILE OUT): the Debian packages, name[:architecture]=version,
# whose file FILE is; empty where none is, or there is no dpkg.
function(file_packages file out)
    set(packages "")
    if(BMI_CHECK_DPKG_QUERY AND BMI_CHECK_BASH)
        execute_process(COMMAND ${BMI_CHECK_BASH} ${PROJECT_SOURCE_DIR}/tools/debian-package-of ${file}
            OUTPUT_VARIABLE packages OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status ERROR_QUIET)
        if(NOT status EQUAL 0)
            set(packages "")
        endif()
        string(REPLACE "\n" ";" packages "${packages}")
    endif()
    set(${out} "${packages}" PARENT_SCOPE)
endfunction()

# package_field(PACKAGE FORMAT OUT): dpkg-query's FORMAT for the installed PACKAGE.
function(package_field package format out)
    execute_process(COMMAND ${BMI_CHECK_DPKG_QUERY} --show --showformat=${format} ${package}
        OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    set(${out} "${value}" PARENT_SCOPE)
endfunction()

# library_kind(FILES OUT): "what|licence|text" for the first of FILES that is
# a file of a library known here, by its name; empty if none is.
function(library_kind files out)
    set(kind "")
    foreach(file IN LISTS files)
        cmake_path(GET file FILENAME name)
        if(name MATCHES "^(lib(c|m|mvec|pthread|dl|rt)(-[0-9.]+)?\\.a|[SgMr]?crt1\\.o|crt[in]\\.o)$")
            set(kind "the GNU C Library|LGPL-2.1-or-later|LGPL-2.1")
        elseif(name MATCHES "^lib(std|sup)c\\+\\+\\.a$")
            set(kind "GCC's C++ library, libstdc++|GPL-3.0-or-later WITH GCC-exception-3.1|GPL-3")
        elseif(name MATCHES "^(libgcc(_eh)?\\.a|crt(begin|end)[ST]?\\.o)$")
            set(kind "GCC's run-time support, libgcc|GPL-3.0-or-later WITH GCC-exception-3.1|GPL-3")
        endif()
        if(kind)
            break()
        endif()
    endforeach()
    set(${out} "${kind}" PARENT_SCOPE)
endfunction()

# The files by the packages that hold them; a file of no package stands alone.
set(groups "")
set(group_index 0)
foreach(file IN LISTS linked_files)
    file_packages(${file} packages)
    list(JOIN packages "," key)
    if(NOT key)
        math(EXPR group_index "${group_index} + 1")
        set(key "none-${group_index}")
    endif()
    string(MAKE_C_IDENTIFIER "${key}" id)
    if(NOT id IN_LIST groups)
        list(APPEND groups ${id})
        set(group_${id}_packages "${packages}")
        set(group_${id}_files "")
    endif()
    list(APPEND group_${id}_files ${file})
endforeach()

set(notice_files ${notices}/NOTICE)
set(BMI_CHECK_STATIC_LIBRARIES "")
set(sources "")
foreach(id IN LISTS groups)
    set(files ${group_${id}_files})
    library_kind("${files}" kind)
    if(kind)
        string(REPLACE "|" ";" kind "${kind}")
        list(GET kind 0 what)
        list(GET kind 1 licence)
        list(GET kind 2 text)
        configure_file(/usr/share/common-licenses/${text} ${notices}/${text} COPYONLY)
        list(APPEND notice_files ${notices}/${text})
        string(APPEND BMI_CHECK_STATIC_LIBRARIES "- ${what}, ${licence}:\n")
    else()
        string(APPEND BMI_CHECK_STATIC_LIBRARIES "- other files, each under its own licence:\n")
    endif()
    if(NOT group_${id}_packages)
        foreach(file IN LISTS files)
            file(SHA256 ${file} sha256)
            string(APPEND BMI_CHECK_STATIC_LIBRARIES "  ${file}, SHA-256 ${sha256},\n")
        endforeach()
        string(APPEND BMI_CHECK_STATIC_LIBRARIES "  which no Debian package holds.\n")
        continue()
    endif()
    set(names "")
    foreach(file IN LISTS files)
        cmake_path(GET file FILENAME name)
        list(APPEND names ${name})
    endforeach()
    list(JOIN names " " names)
    string(APPEND BMI_CHECK_STATIC_LIBRARIES "  ${names},\n")
    foreach(entry IN LISTS group_${id}_packages)
        string(REGEX REPLACE "=.*" "" package "${entry}")
        string(REGEX REPLACE "^[^=]*=" "" version "${entry}")
        package_field(${package} [[${source:Package}]] source)
        package_field(${package} [[${source:Version}]] source_version)
        package_field(${package} [[${Built-Using}]] built_using)
        string(APPEND BMI_CHECK_STATIC_LIBRARIES "  from the Debian package ${package} at version ${version},\n"
            "  whose source package is ${source} at version ${source_version}")
        list(APPEND sources "${source}=${source_version}")
        # A cross toolchain's package is built from the sources of others,
        # which hold the library's own code (Built-Using, "name (= version), ...").
        string(REGEX MATCHALL "[^ ,]+ \\(= [^)]+\\)" used "${built_using}")
        foreach(item IN LISTS used)
            string(REGEX REPLACE "^([^ ]+) \\(= ([^)]+)\\)$" "\\1;\\2" item "${item}")
            list(GET item 0 used_source)
            list(GET item 1 used_version)
            string(APPEND BMI_CHECK_STATIC_LIBRARIES ",\n  built with the source package ${used_source} at version ${used_version}")
            list(APPEND sources "${used_source}=${used_version}")
        endforeach()
        # Debian's copyright files may be links into another package's folder.
        string(REGEX REPLACE ":.*" "" name "${package}")
        if(NOT EXISTS /usr/share/doc/${name}/copyright)
            message(FATAL_ERROR "The Debian package ${package} has no copyright file, /usr/share/doc/${name}/copyright")
        endif()
        file(REAL_PATH /usr/share/doc/${name}/copyright copyright)
        configure_file(${copyright} ${notices}/${source}.copyright COPYONLY)
        list(APPEND notice_files ${notices}/${source}.copyright)
        string(APPEND BMI_CHECK_STATIC_LIBRARIES ";\n  its copyright file here is ${source}.copyright.\n")
    endforeach()
endforeach()
list(REMOVE_DUPLICATES sources)
list(JOIN sources " " BMI_CHECK_STATIC_SOURCES)
if(NOT BMI_CHECK_STATIC_SOURCES)
    set(BMI_CHECK_STATIC_SOURCES "(none: no file above comes from a Debian package)")
endif()
list(REMOVE_DUPLICATES notice_files)
string(REPLACE "_" "-" BMI_CHECK_STATIC_PRESET static-${CMAKE_SYSTEM_PROCESSOR})
configure_file(${CMAKE_CURRENT_LIST_DIR}/static/NOTICE.in ${notices}/NOTICE @ONLY)
install(FILES ${notice_files} DESTINATION ${CMAKE_INSTALL_DOCDIR})
