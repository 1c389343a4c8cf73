# 32-bit Windows, cross-compiled with Debian's g++-mingw-w64-i686-posix and
# run under wine (Debian: wine, and wine32:i386 after
# `dpkg --add-architecture i386`). Doubles may be evaluated in x87 registers
# with excess precision here, as on 32-bit x86 Linux.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(BMI_CHECK_MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
