#pragma once

// The rule: the body-mass index from weight and height, and its verdict.

#include "binary64.hpp"
#include "verdict.hpp"

namespace bmi {

// Returned by body_mass_index for the measurements that have no index:
// x / 0 for finite non-zero x, 0 / 0, infinity / infinity, a quotient too
// large for a double from finite measurements, and any NaN. One fixed bit
// pattern, so that the result is the same everywhere.
inline constexpr double no_index = binary64::pack(false, binary64::special_biased_exponent, binary64::quiet_bit);

// weight [kg] * 10000 / (height [cm] * height [cm]) in kg/m^2. Each step is
// rounded to a 64-bit significand (the first is exact), and the quotient is
// then rounded once to a double. A quiet NaN (no_index) where there is none.
double body_mass_index(double weight, double height);

// The verdict for an index; each threshold belongs to the category above it.
// The dialogue never passes a NaN; one falls through every test to `obese`.
Verdict classify_index(double index);

}  // namespace bmi
