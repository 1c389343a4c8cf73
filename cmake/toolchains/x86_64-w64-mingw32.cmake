# 64-bit Windows, cross-compiled with Debian's g++-mingw-w64-x86-64-posix and
# run under wine (Debian: wine, wine64).
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(BMI_CHECK_MINGW_TRIPLET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
