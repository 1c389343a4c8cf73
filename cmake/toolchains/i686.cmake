# 32-bit x86 on an x86-64 host: GCC with -m32 and the 32-bit libraries
# (Debian: libc6-dev-i386, lib32stdc++-12-dev, lib32gcc-12-dev). The programs
# run natively, so this is not a cross build. Floating-point expressions may
# be evaluated in x87 registers with excess precision here.
set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)

# The kernel's asm headers serve both word sizes but sit in the host's
# multiarch folder, which -m32 does not search (gcc-multilib would link
# /usr/include/asm to them, but it conflicts with the ARM cross compiler).
# Searched after every other folder, it supplies only what the 32-bit
# packages lack.
execute_process(
    COMMAND ${CMAKE_C_COMPILER} -print-multiarch
    OUTPUT_VARIABLE host_multiarch OUTPUT_STRIP_TRAILING_WHITESPACE)
set(flags "-m32 -idirafter /usr/include/${host_multiarch}")

set(CMAKE_C_FLAGS_INIT "${flags}")
set(CMAKE_CXX_FLAGS_INIT "${flags}")

# Debug builds keep variables in registers (-Og rather than -O0, which
# stores every one to memory), so that doubles can live in x87 registers with
# their excess precision, the hazard of this platform. The sanitizers still
# compile quickly at -Og; at -O2 the test files take minutes.
set(CMAKE_C_FLAGS_DEBUG_INIT -Og)
set(CMAKE_CXX_FLAGS_DEBUG_INIT -Og)
set(CMAKE_EXE_LINKER_FLAGS_INIT -m32)
set(CMAKE_SHARED_LINKER_FLAGS_INIT -m32)
set(CMAKE_MODULE_LINKER_FLAGS_INIT -m32)
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
