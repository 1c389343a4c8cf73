# The hardening Debian builds its own packages with (what dpkg-buildflags
# gives: stack protector, fortified C library calls, format checks, read-only
# relocations), plus stack clash and control-flow protection on x86, for every
# target defined after this file is included. The release preset asks for it
# with BMI_CHECK_HARDENING, so that the program run from build/release and the
# package both have it. bench/README.md gives each flag's startup cost.
#
# These are flags of GCC and Clang for ELF systems; a build for Windows, or
# with another compiler, gets none of them.

if(WIN32 OR NOT CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang)$")
    message(STATUS "Hardening: not applied to a ${CMAKE_SYSTEM_NAME} build with ${CMAKE_CXX_COMPILER_ID}")
    return()
endif()

include(CheckCompilerFlag)
include(CheckLinkerFlag)
include(CheckPIESupported)

# Position-independent, so that the program is loaded at a random address;
# Debian's compilers default to it, others are told.
check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

# Adds each flag the compiler takes; a missing one is said, not fatal.
function(bmi_check_harden_compile)
    foreach(flag IN LISTS ARGN)
        string(MAKE_C_IDENTIFIER "BMI_CHECK_CXX_HAS${flag}" result)
        check_compiler_flag(CXX "${flag}" ${result})
        if(${result})
            add_compile_options("${flag}")
        else()
            message(STATUS "Hardening: ${CMAKE_CXX_COMPILER_ID} does not take ${flag}")
        endif()
    endforeach()
endfunction()

function(bmi_check_harden_link)
    foreach(flag IN LISTS ARGN)
        string(MAKE_C_IDENTIFIER "BMI_CHECK_LINKER_HAS${flag}" result)
        check_linker_flag(CXX "${flag}" ${result})
        if(${result})
            add_link_options("${flag}")
        else()
            message(STATUS "Hardening: the linker does not take ${flag}")
        endif()
    endforeach()
endfunction()

bmi_check_harden_compile(-fstack-protector-strong -Wformat)
# -Werror=format-security means nothing, and warns, without -Wformat.
set(CMAKE_REQUIRED_FLAGS -Wformat)
bmi_check_harden_compile(-Werror=format-security)
unset(CMAKE_REQUIRED_FLAGS)
# The fortified calls need the optimiser to know the buffers' sizes, and the
# C library warns without it: only the optimised build types get them.
add_compile_options($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-D_FORTIFY_SOURCE=2>)

if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i[3-6]86|x86)$")
    bmi_check_harden_compile(-fstack-clash-protection -fcf-protection)
endif()

if(CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF")
    bmi_check_harden_link(-Wl,-z,relro)
    # Immediate binding (-Wl,-z,now) would make the whole global offset table
    # read-only too, but it resolves every imported symbol at start, which
    # costs more than the startup target allows (bench/README.md).
    if(BMI_CHECK_BIND_NOW)
        bmi_check_harden_link(-Wl,-z,now)
    endif()
endif()
