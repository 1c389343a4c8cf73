# 64-bit ARM, cross-compiled with Debian's g++-aarch64-linux-gnu and run under
# qemu-user. long double is the 128-bit IEEE format here.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# The target's libraries are where the cross compiler finds its dynamic
# loader; qemu looks the loader and the libraries up under that prefix.
execute_process(
    COMMAND ${CMAKE_C_COMPILER} -print-file-name=ld-linux-aarch64.so.1
    OUTPUT_VARIABLE loader OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT IS_ABSOLUTE "${loader}")
    message(FATAL_ERROR "${CMAKE_C_COMPILER} knows no ld-linux-aarch64.so.1 (Debian: libc6-dev-arm64-cross)")
endif()
file(REAL_PATH "${loader}" loader)
cmake_path(GET loader PARENT_PATH library_dir)
cmake_path(GET library_dir PARENT_PATH target_root)

# Where the machine has the target's own C library too (Debian's libc6:arm64,
# which the arm64 package's dependency scan needs), its loader's default
# folders lead the cross loader to that library, of another build, and the
# pair hangs at the first fork. The library path keeps loader and library one
# pair.
find_program(BMI_CHECK_QEMU_AARCH64 qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${BMI_CHECK_QEMU_AARCH64};-L;${target_root};-E;LD_LIBRARY_PATH=${library_dir}")

set(CMAKE_FIND_ROOT_PATH "${target_root}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
