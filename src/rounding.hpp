#pragma once

// The one rounding routine: every inexact result in this program, the steps
// of the index and the conversion of decimal input alike, is rounded here.

#include "contract.hpp"
#include "uint128.hpp"

#include <cstdint>

namespace bmi {

struct RoundedSignificand {
    // The kept bits, left-aligned in 64 bits; the bits below them are zero.
    std::uint64_t significand = 0;
    // Rounding up overflowed 64 bits: the significand is then 2^63 and the
    // value has doubled.
    bool carried = false;
};

// Rounds x to its top `bits` bits (1 <= bits <= 64), to nearest with ties to
// even. Everything below the kept bits decides the rounding, so an inexact
// tail must already be jammed into x.low.
constexpr RoundedSignificand round_to_nearest_even(UInt128 x, int bits)
{
    BMI_CHECK_EXPECTS(bits >= 1 && bits <= 64);
    constexpr std::uint64_t half = std::uint64_t{1} << 63;
    // The dropped bits, as a fraction of one unit in the last kept place.
    const UInt128 fraction = uint128::shift_left(x, bits);
    const std::uint64_t unit = std::uint64_t{1} << (64 - bits);
    const std::uint64_t kept = x.high & ~(unit - 1);

    const bool above_half = fraction.high > half || (fraction.high == half && fraction.low != 0);
    const bool tie = fraction.high == half && fraction.low == 0;
    if (!above_half && !(tie && (kept & unit) != 0)) {
        return {kept, false};
    }
    const std::uint64_t rounded = kept + unit;
    if (rounded == 0) {
        return {half, true};
    }
    return {rounded, false};
}

}  // namespace bmi
