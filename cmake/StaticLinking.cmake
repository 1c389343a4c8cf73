# bmi_check_static: with BMI_CHECK_STATIC, every program is linked
# statically, the C and C++ libraries included, so that it runs on any Linux
# of its processor whatever its C library (glibc of any age, musl), with
# nothing beside it: the portable Linux archives' build (the static-x86-64
# and static-aarch64 presets). Where the toolchain can, it is a static-pie
# (-static-pie, code compiled -fPIE), which keeps the load address random;
# elsewhere plain -static. The hardening knows of this link and adds no -pie
# of its own, which would turn the program back into a dynamic one.
#
# With BMI_CHECK_STATIC_MULTIARCH_LIBC (the static-aarch64 preset), a cross
# build compiles against and links the C library of the target
# architecture's own Debian package (libc6-dev:arm64, in
# /usr/lib/aarch64-linux-gnu and /usr/include/aarch64-linux-gnu), which the
# distribution updates with each fix of glibc, rather than the cross
# compiler's copy (libc6-dev-arm64-cross), which stays at the version the
# cross toolchain was built with. The compiler's other folders stay as they
# are: its C++ headers, its own headers, libstdc++ and libgcc.
#
# BMI_CHECK_STATIC_COMPILE_OPTIONS and BMI_CHECK_STATIC_LINK_OPTIONS hold what
# this adds, for cmake/StaticLibraryNotices.cmake to link as the programs do.

add_library(bmi_check_static INTERFACE)
if(NOT BMI_CHECK_STATIC)
    return()
endif()
if(WIN32 OR NOT CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang)$")
    message(FATAL_ERROR "BMI_CHECK_STATIC is for Linux builds with GCC or Clang; "
        "the Windows toolchain files link statically already")
endif()

include(CheckLinkerFlag)
set(CMAKE_REQUIRED_FLAGS -fPIE)
check_linker_flag(CXX -static-pie BMI_CHECK_LINKER_HAS_STATIC_PIE)
unset(CMAKE_REQUIRED_FLAGS)
if(BMI_CHECK_LINKER_HAS_STATIC_PIE)
    set(BMI_CHECK_STATIC_COMPILE_OPTIONS -fPIE)
    set(BMI_CHECK_STATIC_LINK_OPTIONS -static-pie)
else()
    message(STATUS "Static linking: the toolchain cannot link a static-pie; the programs are -static")
    set(BMI_CHECK_STATIC_COMPILE_OPTIONS "")
    set(BMI_CHECK_STATIC_LINK_OPTIONS -static)
endif()

if(BMI_CHECK_STATIC_MULTIARCH_LIBC)
    set(multiarch "${CMAKE_LIBRARY_ARCHITECTURE}")
    if(NOT multiarch OR NOT EXISTS /usr/lib/${multiarch}/libc.a OR NOT EXISTS /usr/include/${multiarch}/gnu/stubs.h)
        message(FATAL_ERROR "BMI_CHECK_STATIC_MULTIARCH_LIBC: no C library in /usr/lib/${multiarch} and "
            "/usr/include/${multiarch}; install the target architecture's own libc6-dev "
            "(for aarch64-linux-gnu: dpkg --add-architecture arm64, then libc6-dev:arm64)")
    endif()
    # The compiler's header folders, in its order, with the first that holds
    # a C library (features.h), its own copy, replaced by the target's two;
    # -nostdinc drops the compiler's list, so that this one is the whole.
    set(includes "")
    set(replaced NO)
    foreach(folder IN LISTS CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
        if(NOT replaced AND EXISTS ${folder}/features.h)
            list(APPEND includes /usr/include/${multiarch} /usr/include)
            set(replaced YES)
        elseif(NOT folder IN_LIST includes)
            list(APPEND includes ${folder})
        endif()
    endforeach()
    if(NOT replaced)
        message(FATAL_ERROR "BMI_CHECK_STATIC_MULTIARCH_LIBC: ${CMAKE_CXX_COMPILER} searches no folder with "
            "a C library's headers: ${CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES}")
    endif()
    list(TRANSFORM includes PREPEND -isystem)
    list(APPEND BMI_CHECK_STATIC_COMPILE_OPTIONS -nostdinc ${includes})
    # A -B folder is where GCC looks first for the start files (crt1.o, crti.o,
    # crtn.o), and the first it hands the linker for -lc and -lm.
    list(APPEND BMI_CHECK_STATIC_LINK_OPTIONS -B/usr/lib/${multiarch}/)
    message(STATUS "Static linking: the C library of /usr/lib/${multiarch} and /usr/include/${multiarch}")
endif()

target_compile_options(bmi_check_static INTERFACE ${BMI_CHECK_STATIC_COMPILE_OPTIONS})
target_link_options(bmi_check_static INTERFACE ${BMI_CHECK_STATIC_LINK_OPTIONS})
