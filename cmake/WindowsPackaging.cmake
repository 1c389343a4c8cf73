# The Windows release: `cpack --preset windows-x86-64` (or windows-x86) makes
# bmi-check-<version>-win64.zip (win32.zip) from the install rules: one
# folder holding bmi-check.exe, the README and the licence. The program needs
# nothing beside it: its C++ and GCC runtime are linked in (the toolchain
# files link with -static), and it imports only Windows' own DLLs.

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME bmi-check)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(CPACK_SYSTEM_NAME win64)
else()
    set(CPACK_SYSTEM_NAME win32)
endif()
set(CPACK_STRIP_FILES ON)

include(CPack)
