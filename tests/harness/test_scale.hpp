#pragma once

// How much of their work the heavy tests do. BMI_CHECK_TEST_SCALE, a number
// in (0, 1], scales their iteration counts and input sizes down for a quick
// run by hand; unset, as every preset leaves it, they run in full. The same
// seeds are used, so a scaled run does a prefix of the full one.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace bmi::testing {

// The scale from the environment; 1 when unset. Anything but a number in
// (0, 1] ends the test program: a typo must not quietly skip the work.
inline double test_scale()
{
    const char* text = std::getenv("BMI_CHECK_TEST_SCALE");
    if (text == nullptr || *text == '\0') {
        return 1;
    }
    char* end = nullptr;
    const double scale = std::strtod(text, &end);
    if (*end != '\0' || !(scale > 0 && scale <= 1)) {
        std::fprintf(stderr, "BMI_CHECK_TEST_SCALE must be a number in (0, 1], not \"%s\"\n", text);
        std::abort();
    }
    return scale;
}

// count * scale, rounded up, and at least 1.
template <class Count>
Count scaled(Count count)
{
    const double scale = test_scale();
    return std::max(Count{1}, static_cast<Count>(std::ceil(static_cast<double>(count) * scale)));
}

}  // namespace bmi::testing
