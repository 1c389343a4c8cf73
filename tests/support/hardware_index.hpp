#pragma once

// The index as the x87 floating-point unit computes it, each step in a 64-bit
// significand natively: the oracle the arithmetic is held against. Meaningful
// only where long double is that format.

#include "body_mass_index.hpp"

#include <cmath>
#include <limits>

namespace bmi::testing {

inline constexpr bool has_x87_long_double =
    std::numeric_limits<long double>::digits == 64 && std::numeric_limits<long double>::max_exponent == 16384;

// The hardware's index, with the measurements that have none mapped to the
// one NaN: every NaN, and an infinity from a finite weight (x / 0, or a
// quotient too large for a double).
inline double hardware_index(double weight, double height)
{
    const volatile long double scaled = static_cast<long double>(weight) * 10000.0L;
    const volatile long double square = static_cast<long double>(height) * static_cast<long double>(height);
    const volatile double index = static_cast<double>(scaled / square);
    if (std::isnan(index) || (std::isinf(index) && std::isfinite(weight))) {
        return bmi::no_index;
    }
    return index;
}

}  // namespace bmi::testing
