#include "double_packing.hpp"

#include "binary64.hpp"
#include "contract.hpp"
#include "rounding.hpp"

#include <cstdint>

namespace bmi {

double pack_double(bool negative, int exponent, UInt128 significand)
{
    BMI_CHECK_EXPECTS((significand.high >> 63) != 0);
    // Below the normal range a double has fewer significant bits: shift the
    // ones it cannot hold into the rounding, so that the value is rounded once,
    // at its true position.
    if (exponent < binary64::min_normal_exponent) {
        significand = uint128::shift_right_jam(significand, binary64::min_normal_exponent - exponent);
        exponent = binary64::min_normal_exponent;
    }
    const RoundedSignificand rounded = round_to_nearest_even(significand, binary64::precision);
    if (rounded.carried) {
        ++exponent;
    }

    if (exponent > binary64::max_exponent) {
        return binary64::infinity(negative);
    }
    // The kept bits, right-aligned: the leading one at bit fraction_bits, if set.
    const std::uint64_t kept = rounded.significand >> (64 - binary64::precision);
    if ((kept >> binary64::fraction_bits) == 0) {
        // Subnormal or zero: the exponent is the minimum and the leading bit is not stored.
        return binary64::pack(negative, 0, kept);
    }
    return binary64::pack(negative, exponent + binary64::exponent_bias, kept & binary64::fraction_mask);
}

}  // namespace bmi
