#pragma once

// How a fuzz target reports a broken property: a message, then abort, which
// libFuzzer records as a crash and saves the input that caused it.

#include <cstdio>
#include <cstdlib>
#include <string>

namespace bmi::fuzzing {

[[noreturn]] inline void fail(const std::string& what)
{
    std::fprintf(stderr, "property broken: %s\n", what.c_str());
    std::abort();
}

}  // namespace bmi::fuzzing
