# Run by cpack on each package it has made, before it copies the package out
# (CPACK_POST_BUILD_SCRIPTS, cmake/ReproduciblePackages.cmake), so that the
# package's bytes depend on its files and the commit's time alone, not on who
# made it nor on the filesystem it was made on:
#
# - CMake 3.25's archive generator writes the builder's uid and gid into every
#   tar entry and into every zip entry's Unix extra field, and takes the
#   members in the staging folder's directory order. So each .tar.gz and .zip
#   is written again from the staged files, by GNU tar and Info-ZIP's zip:
#   sorted by name, owned by root, each with the commit's time. They hold
#   files and no directories, so that an archive unpacked over a prefix that
#   exists (~/.local, /usr/local) makes the folders it lacks and leaves the
#   modes, owners and times of those that are there as they are.
# - CPack's DEB generator counts each directory by its size on the staging
#   filesystem (4 KiB on ext4, less on tmpfs) in Installed-Size. The field is
#   counted again from the data archive's members as dpkg-gencontrol counts a
#   package's tree: each file in KiB rounded up, and 1 for each directory, the
#   root included.

set(epoch "$ENV{SOURCE_DATE_EPOCH}")
if(NOT epoch MATCHES "^[0-9]+$")
    message(FATAL_ERROR "SOURCE_DATE_EPOCH (\"${epoch}\") is not a number of seconds; "
        "cmake/ReproduciblePackages.cmake sets it before any package is made")
endif()
# Every member belongs to root, uid and gid 0, whoever builds.
set(tar_options --format=ustar --owner=root:0 --group=root:0 --mtime=@${epoch} --no-recursion)

# run COMMAND...: runs a command of this script, and stops cpack if it fails.
macro(run)
    execute_process(COMMAND ${ARGN} COMMAND_ERROR_IS_FATAL ANY)
endmacro()

# staged_files(OUT): the files cpack staged for an archive, each as the
# archive names it (under its top folder), sorted byte by byte.
function(staged_files out)
    if(NOT CPACK_INCLUDE_TOPLEVEL_DIRECTORY)
        message(FATAL_ERROR "An archive without its top folder is not one this project makes")
    endif()
    file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${CPACK_TOPLEVEL_DIRECTORY}"
        "${CPACK_TEMPORARY_DIRECTORY}/*")
    list(SORT files COMPARE STRING)
    set(${out} "${files}" PARENT_SCOPE)
endfunction()

# write_list(FILE ITEMS): one item a line, for tar's --files-from and zip's -@.
function(write_list file items)
    list(JOIN items "\n" lines)
    file(WRITE "${file}" "${lines}\n")
endfunction()

function(rewrite_tarball package)
    staged_files(files)
    write_list("${package}.members" "${files}")
    run(tar --create --file=- ${tar_options} --directory=${CPACK_TOPLEVEL_DIRECTORY}
            --verbatim-files-from --files-from=${package}.members
        COMMAND gzip -9n
        OUTPUT_FILE "${package}.new")
    file(RENAME "${package}.new" "${package}")
    file(REMOVE "${package}.members")
endfunction()

function(rewrite_zip package)
    find_program(zip_program zip)
    if(NOT zip_program)
        message(FATAL_ERROR "zip is missing (Debian package zip): without it the zip's bytes would "
            "depend on who makes it and where")
    endif()
    staged_files(files)
    write_list("${package}.members" "${files}")
    # zip takes each entry's time from the file, as a DOS time in the time
    # zone of the environment (UTC here, cmake/ReproduciblePackages.cmake);
    # -X leaves out the extra fields with the owner and the other times.
    list(TRANSFORM files PREPEND "${CPACK_TOPLEVEL_DIRECTORY}/")
    run(touch --no-dereference --date=@${epoch} ${files})
    file(REMOVE "${package}.new")
    run(${zip_program} -X -9 -q -@ "${package}.new"
        WORKING_DIRECTORY "${CPACK_TOPLEVEL_DIRECTORY}" INPUT_FILE "${package}.members")
    file(RENAME "${package}.new" "${package}")
    file(REMOVE "${package}.members")
endfunction()

# installed_size(OUT DATA): dpkg-gencontrol's Installed-Size of the members of
# the data archive DATA.
function(installed_size out data)
    run(tar --list --verbose --gzip --file=${data} OUTPUT_VARIABLE listing)
    string(REPLACE "\n" ";" lines "${listing}")
    set(size 1) # the root, which the archive does not name
    foreach(line IN LISTS lines)
        if(line MATCHES "^([-dlhcbp])[^ ]* +[^ ]+ +([0-9]+) ")
            if(CMAKE_MATCH_1 STREQUAL "-" OR CMAKE_MATCH_1 STREQUAL "l")
                math(EXPR size "${size} + (${CMAKE_MATCH_2} + 1023) / 1024")
            else()
                math(EXPR size "${size} + 1")
            endif()
        elseif(NOT line STREQUAL "")
            message(FATAL_ERROR "Cannot read the data archive's member \"${line}\"")
        endif()
    endforeach()
    set(${out} ${size} PARENT_SCOPE)
endfunction()

# rewrite_deb(PACKAGE): the package with its control file's Installed-Size
# counted again; its other members are cpack's own.
function(rewrite_deb package)
    set(staged "${CPACK_TEMPORARY_DIRECTORY}")
    foreach(member debian-binary control md5sums data.tar.gz)
        if(NOT EXISTS "${staged}/${member}")
            message(FATAL_ERROR "cpack's staging folder ${staged} has no ${member}")
        endif()
    endforeach()
    installed_size(size "${staged}/data.tar.gz")
    file(READ "${staged}/control" control)
    string(REGEX REPLACE "\nInstalled-Size: [0-9]+\n" "\nInstalled-Size: ${size}\n" control "${control}")
    if(NOT control MATCHES "\nInstalled-Size: ${size}\n")
        message(FATAL_ERROR "The control file has no Installed-Size field to count again")
    endif()
    file(WRITE "${staged}/control" "${control}")
    # The control files are 0644, as Debian requires, whatever the umask
    # they were written under.
    run(tar --create --file=- ${tar_options} --mode=0644 --directory=${staged} ./control ./md5sums
        COMMAND gzip -9n
        OUTPUT_FILE "${staged}/control.tar.gz")
    # ar's D gives every member uid and gid 0, mode 0644 and time 0.
    file(REMOVE "${package}.new")
    run(ar qcD "${package}.new" debian-binary control.tar.gz data.tar.gz WORKING_DIRECTORY "${staged}")
    file(RENAME "${package}.new" "${package}")
endfunction()

foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(package MATCHES "\\.tar\\.gz$")
        rewrite_tarball("${package}")
    elseif(package MATCHES "\\.zip$")
        rewrite_zip("${package}")
    elseif(package MATCHES "\\.deb$")
        rewrite_deb("${package}")
    else()
        message(FATAL_ERROR "No rule to make ${package} the same bytes by anyone: "
            "cmake/NormalisePackages.cmake knows .tar.gz, .zip and .deb")
    endif()
endforeach()
