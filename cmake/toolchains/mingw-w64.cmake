# Shared by the two Windows toolchain files, which set BMI_CHECK_MINGW_TRIPLET.
# The POSIX-threads flavour of mingw-w64's GCC: its C++ library has the
# threads that GoogleTest uses.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${BMI_CHECK_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${BMI_CHECK_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${BMI_CHECK_MINGW_TRIPLET}-windres)

# Every executable carries its C++ and GCC runtime and the threads library
# inside, so that it needs nothing beside it but Windows' own DLLs. The PE
# header gets no link time, so that the same sources give the same bytes.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--no-insert-timestamp")

set(CMAKE_FIND_ROOT_PATH /usr/${BMI_CHECK_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The tests run under wine, which only they need. The prefix (WINEPREFIX) is
# the caller's: CI makes a fresh one per run. A 64-bit program is started by
# wine's own loader (Debian: wine64), where Debian keeps it: Debian's wine
# script would start it through start.exe, which reports success for a
# program that a signal killed. A 32-bit program goes through the script
# (Debian: wine, wine32). Wine is started by setarch -R, with its address
# space unrandomised: a randomised heap now and then lies where wine must map
# its shared user data, and wine then fails to start (see wine_command in
# tests/windows_program.hpp).
if(BMI_CHECK_MINGW_TRIPLET MATCHES "^x86_64-")
    find_program(BMI_CHECK_WINE wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
else()
    find_program(BMI_CHECK_WINE wine)
endif()
find_program(BMI_CHECK_SETARCH setarch)
if(BMI_CHECK_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${BMI_CHECK_SETARCH} -R ${BMI_CHECK_WINE})
endif()
