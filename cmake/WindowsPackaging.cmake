# The Windows release: `cpack --preset windows-x86-64` (or windows-x86) makes
# bmi-check-<version>-win64.zip (win32.zip) from the install rules: one
# folder holding every program (BMI_CHECK_PROGRAMS), as NAME.exe, beside
# README.txt, LICENSE.txt and NEWS.txt. The programs need nothing beside
# them: their C++ and GCC runtime are linked in (the toolchain files link
# with -static), and they import only Windows' own DLLs.

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME bmi-check)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(CPACK_SYSTEM_NAME win64)
else()
    set(CPACK_SYSTEM_NAME win32)
endif()
# The linker strips the optimised programs: cpack's strip, binutils' strip,
# would write a time stamp back into the PE header, which the linker leaves
# out (the toolchain files' --no-insert-timestamp).
foreach(program IN LISTS BMI_CHECK_PROGRAMS)
    target_link_options(${program} PRIVATE $<$<CONFIG:Release,MinSizeRel>:-s>)
endforeach()

# Zip entry times and modes (cmake/ReproduciblePackages.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/ReproduciblePackages.cmake)

include(CPack)
