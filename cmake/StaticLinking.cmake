# bmi_check_static: with BMI_CHECK_STATIC, every program is linked
# statically, the C and C++ libraries included, so that it runs on any Linux
# of its processor whatever its C library (glibc of any age, musl), with
# nothing beside it: the portable Linux archives' build (the static-x86-64
# and static-aarch64 presets). Where the toolchain can, it is a static-pie
# (-static-pie, code compiled -fPIE), which keeps the load address random;
# elsewhere plain -static. The hardening knows of this link and adds no -pie
# of its own, which would turn the program back into a dynamic one.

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
    target_compile_options(bmi_check_static INTERFACE -fPIE)
    target_link_options(bmi_check_static INTERFACE -static-pie)
else()
    message(STATUS "Static linking: the toolchain cannot link a static-pie; the programs are -static")
    target_link_options(bmi_check_static INTERFACE -static)
endif()
