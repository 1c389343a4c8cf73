# Any Linux target that Debian has a cross compiler for, run under qemu-user.
# The preset names the target by three cache variables, which the platform
# matrix's entries give (cmake/matrix/entries.json):
#
#   BMI_CHECK_TARGET_TRIPLE     GNU triple, the prefix of Debian's cross tools
#                               (aarch64-linux-gnu: g++-aarch64-linux-gnu)
#   BMI_CHECK_TARGET_PROCESSOR  CMAKE_SYSTEM_PROCESSOR, as uname -m says it there
#   BMI_CHECK_TARGET_EMULATOR   the qemu-user program that runs its programs
foreach(variable IN ITEMS BMI_CHECK_TARGET_TRIPLE BMI_CHECK_TARGET_PROCESSOR BMI_CHECK_TARGET_EMULATOR)
    if(NOT ${variable})
        message(FATAL_ERROR "${variable} is not set: the cross toolchain needs the target's triple, processor and emulator")
    endif()
endforeach()
# try_compile's projects read this file again, and need the target too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES
    BMI_CHECK_TARGET_TRIPLE BMI_CHECK_TARGET_PROCESSOR BMI_CHECK_TARGET_EMULATOR)

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${BMI_CHECK_TARGET_PROCESSOR})
set(CMAKE_C_COMPILER ${BMI_CHECK_TARGET_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${BMI_CHECK_TARGET_TRIPLE}-g++)

# Debian keeps a target's libraries in /usr/TRIPLE/lib (the loader may be
# elsewhere under that root: mips64el's is in lib64/). qemu looks the loader
# and the libraries up under the root.
execute_process(
    COMMAND ${CMAKE_C_COMPILER} -print-file-name=libc.so.6
    OUTPUT_VARIABLE c_library OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT IS_ABSOLUTE "${c_library}")
    message(FATAL_ERROR "${CMAKE_C_COMPILER} knows no libc.so.6 (Debian: g++-${BMI_CHECK_TARGET_TRIPLE})")
endif()
file(REAL_PATH "${c_library}" c_library)
cmake_path(GET c_library PARENT_PATH library_dir)
cmake_path(GET library_dir PARENT_PATH target_root)

# Where the machine has the target's own C library too (Debian's libc6:arm64,
# which the arm64 package's dependency scan needs), its loader's default
# folders lead the cross loader to that library, of another build, and the
# pair hangs at the first fork. The library path keeps loader and library one
# pair. qemu takes one LD_LIBRARY_PATH: a test that needs another folder too
# puts it after this one (tests/harness/run_program.cpp).
find_program(BMI_CHECK_QEMU ${BMI_CHECK_TARGET_EMULATOR} REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${BMI_CHECK_QEMU};-L;${target_root};-E;LD_LIBRARY_PATH=${library_dir}")

set(CMAKE_FIND_ROOT_PATH "${target_root}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
