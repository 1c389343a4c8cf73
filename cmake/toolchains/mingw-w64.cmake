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

# The unit tests run under wine, as their emulator: a 64-bit program by
# wine's own loader, a 32-bit one by wine's script (cmake/Wine.cmake says why).
include(${CMAKE_CURRENT_LIST_DIR}/../Wine.cmake)
if(BMI_CHECK_MINGW_TRIPLET MATCHES "^x86_64-")
    set(bmi_check_wine_loader ${BMI_CHECK_WINE64})
else()
    set(bmi_check_wine_loader ${BMI_CHECK_WINE})
endif()
if(bmi_check_wine_loader AND BMI_CHECK_SETARCH)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${BMI_CHECK_SETARCH} -R ${bmi_check_wine_loader})
endif()
