# x86-64 with long double as plain double, the type some compilers give it.
# GoogleTest is compiled with the same flag, from its sources
# (BMI_CHECK_GTEST_SOURCE_DIR). The C and C++ libraries stay the system's,
# built for the 80-bit type: nothing here may hand them a long double, and
# the tests that use one skip before they do.
set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_C_FLAGS_INIT -mlong-double-64)
set(CMAKE_CXX_FLAGS_INIT -mlong-double-64)
