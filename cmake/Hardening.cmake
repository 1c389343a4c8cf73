# bmi_check_hardening: the hardening Debian builds its own packages with (what
# dpkg-buildflags gives: stack protector, fortified C library calls, format
# checks, read-only relocations), plus stack clash and control-flow protection
# on x86, for every target that links it. The release preset asks for it with
# BMI_CHECK_HARDENING, so that the program run from build/release and the
# package both have it. bench/README.md, "Hardening", gives each flag's
# startup cost.
#
# A builder's own flags come first and win: a flag that CMAKE_CXX_FLAGS (or,
# for the linker, CMAKE_EXE_LINKER_FLAGS) already holds is not added again,
# and where the builder chose a level of a feature (-D_FORTIFY_SOURCE=3, or
# -Wp,-D_FORTIFY_SOURCE=3 as Fedora and Arch write it, a -fstack-protector of
# its own) that choice stands.
#
# These are flags of GCC and Clang for ELF systems; a build for Windows, or
# with another compiler, gets none of them.

add_library(bmi_check_hardening INTERFACE)
if(NOT BMI_CHECK_HARDENING)
    return()
endif()
if(WIN32 OR NOT CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang)$")
    message(STATUS "Hardening: not applied to a ${CMAKE_SYSTEM_NAME} build with ${CMAKE_CXX_COMPILER_ID}")
    return()
endif()

include(CheckCompilerFlag)
include(CheckLinkerFlag)
include(CheckPIESupported)

# The builder's flags as words, and whether a word matches a pattern.
separate_arguments(bmi_check_builder_compile_flags UNIX_COMMAND "${CMAKE_CXX_FLAGS}")
separate_arguments(bmi_check_builder_link_flags UNIX_COMMAND "${CMAKE_EXE_LINKER_FLAGS}")
function(bmi_check_builder_sets flags pattern result)
    set(found NO)
    foreach(flag IN LISTS ${flags})
        if(flag MATCHES "${pattern}")
            set(found YES)
        endif()
    endforeach()
    set(${result} ${found} PARENT_SCOPE)
endfunction()

# bmi_check_harden(COMPILE|LINK ITEM...): adds each flag that the compiler,
# or the linker, takes, unless the builder's flags match the pattern given
# for it (ITEM is FLAG or FLAG|PATTERN; the pattern is the flag itself by
# default); a flag it lacks is said, not fatal.
function(bmi_check_harden stage)
    if(stage STREQUAL "COMPILE")
        set(builder_flags bmi_check_builder_compile_flags)
        set(check check_compiler_flag)
        set(prefix BMI_CHECK_CXX_HAS)
        set(tool "${CMAKE_CXX_COMPILER_ID}")
    else()
        set(builder_flags bmi_check_builder_link_flags)
        set(check check_linker_flag)
        set(prefix BMI_CHECK_LINKER_HAS)
        set(tool "the linker")
    endif()
    foreach(item IN LISTS ARGN)
        string(REPLACE "|" ";" item "${item}")
        list(GET item 0 flag)
        list(LENGTH item length)
        set(pattern "^${flag}$")
        if(length GREATER 1)
            list(GET item 1 pattern)
        endif()
        bmi_check_builder_sets(${builder_flags} "${pattern}" given)
        if(given)
            continue()
        endif()
        string(MAKE_C_IDENTIFIER "${prefix}${flag}" result)
        cmake_language(CALL ${check} CXX "${flag}" ${result})
        if(NOT ${result})
            message(STATUS "Hardening: ${tool} does not take ${flag}")
        elseif(stage STREQUAL "COMPILE")
            target_compile_options(bmi_check_hardening INTERFACE "${flag}")
        else()
            target_link_options(bmi_check_hardening INTERFACE "${flag}")
        endif()
    endforeach()
endfunction()

# Position-independent, so that the program is loaded at a random address;
# Debian's compilers default to it, others are told. A static link chooses
# for itself: a -pie after -static-pie makes an ordinary dynamic program,
# silently. So where BMI_CHECK_STATIC or the
# builder's linker flags link statically (or say -pie or -no-pie), no -pie is
# added; the code is still compiled -fPIE, which -static-pie needs.
bmi_check_builder_sets(bmi_check_builder_compile_flags "^-f(no-)?(pie|PIE|pic|PIC)$" builder_chose_pie)
bmi_check_builder_sets(bmi_check_builder_link_flags "^-(static|static-pie|pie|no-pie)$" builder_chose_link)
if(BMI_CHECK_STATIC OR builder_chose_link)
    if(NOT builder_chose_pie)
        target_compile_options(bmi_check_hardening INTERFACE -fPIE)
    endif()
elseif(NOT builder_chose_pie)
    check_pie_supported(LANGUAGES CXX)
    # The default of every target made after this file, the core library's
    # objects included.
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
endif()

bmi_check_harden(COMPILE "-fstack-protector-strong|^-f(no-)?stack-protector" -Wformat)
# -Werror=format-security means nothing, and warns, without -Wformat.
set(CMAKE_REQUIRED_FLAGS -Wformat)
bmi_check_harden(COMPILE -Werror=format-security)
unset(CMAKE_REQUIRED_FLAGS)
# The fortified calls need the optimiser to know the buffers' sizes, and the
# C library warns without it: only the optimised build types get them. The
# compiler may define a level of its own (Ubuntu's does): -U first, so that
# ours is the one definition, not a redefinition.
# The builder's level may come straight or through -Wp, (which hands the
# preprocessor a comma-separated list).
bmi_check_builder_sets(bmi_check_builder_compile_flags "^(-Wp,([^,]*,)*)?-[DU]_FORTIFY_SOURCE" builder_chose_fortify)
if(NOT builder_chose_fortify)
    target_compile_options(bmi_check_hardening INTERFACE
        "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
endif()

if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i[3-6]86|x86)$")
    bmi_check_harden(COMPILE "-fstack-clash-protection|^-f(no-)?stack-clash-protection$"
        "-fcf-protection|^-f(no-)?cf-protection")
endif()

if(CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF")
    bmi_check_harden(LINK -Wl,-z,relro)
    # Immediate binding (-Wl,-z,now) would make the whole global offset table
    # read-only too, but it resolves every imported symbol at start, which
    # costs more than the startup target allows (bench/README.md, "Hardening").
    if(BMI_CHECK_BIND_NOW)
        bmi_check_harden(LINK -Wl,-z,now)
    endif()
endif()
