# Each Windows program carries a version resource, which Windows' file
# properties and package managers read for its name and version, and an
# application manifest: it runs as its invoker, never asks for elevation,
# and is known to work on the Windows versions named there. Both are built
# by mingw-w64's resource compiler (windres), from one .rc per program.

enable_language(RC)

# The line LICENSE holds, as the copyright to show.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE BMI_CHECK_COPYRIGHT LIMIT_COUNT 1 REGEX "^Copyright ")
if(NOT BMI_CHECK_COPYRIGHT)
    message(FATAL_ERROR "LICENSE has no line starting \"Copyright \"")
endif()

# bmi_check_windows_resources(TARGET DESCRIPTION): gives the program TARGET
# its version resource, with DESCRIPTION as its FileDescription, and the
# manifest.
function(bmi_check_windows_resources target description)
    set(program ${target})
    set(manifest ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/windows/application.manifest)
    # A Windows version has four numbers; project() may give three.
    set(version_numbers ${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0)
    if(NOT PROJECT_VERSION_TWEAK STREQUAL "")
        set(version_numbers ${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},${PROJECT_VERSION_TWEAK})
    endif()
    configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/windows/program.rc.in ${target}.rc @ONLY)
    target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
    set_property(SOURCE ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc APPEND PROPERTY OBJECT_DEPENDS ${manifest})
endfunction()
