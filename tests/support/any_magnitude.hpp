#pragma once

// Random doubles spread evenly over the exponents rather than over the
// values, so that subnormal and huge magnitudes are drawn as often as
// ordinary ones.

#include "binary64.hpp"

#include <cstdint>

namespace bmi::testing {

// A finite double of random sign, biased exponent (0, the subnormals, to the
// largest finite one) and fraction, in three draws in that order, so that a
// fixed generator gives a fixed sequence. `random()` returns 64 random bits.
template <class Generator>
double any_magnitude(Generator& random)
{
    const std::uint64_t exponent = random() % binary64::special_biased_exponent;
    const std::uint64_t fraction = random() & binary64::fraction_mask;
    const bool negative = (random() & binary64::sign_mask) != 0;
    return binary64::pack(negative, static_cast<int>(exponent), fraction);
}

}  // namespace bmi::testing
