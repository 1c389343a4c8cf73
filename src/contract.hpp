#pragma once

// Preconditions that a comment states and no type can hold: a caller that
// breaks one has a bug, not an input the program must handle. A debug build
// (the test preset's) checks each and aborts where one is broken, naming it;
// every other build compiles the checks out, so they cost the program
// nothing. CMakeLists.txt defines BMI_CHECK_CONTRACTS in a debug build only.

#if BMI_CHECK_CONTRACTS
#include <cstdio>
#include <cstdlib>

namespace bmi::detail {

[[noreturn]] inline void broken_contract(const char* condition, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: contract broken: %s\n", file, line, condition);
    std::abort();
}

}  // namespace bmi::detail

// Usable in a constexpr function: a broken contract in a constant
// expression fails to compile.
#define BMI_CHECK_EXPECTS(condition)                                                                                   \
    ((condition) ? static_cast<void>(0) : ::bmi::detail::broken_contract(#condition, __FILE__, __LINE__))
#else
#define BMI_CHECK_EXPECTS(condition) static_cast<void>(0)
#endif
