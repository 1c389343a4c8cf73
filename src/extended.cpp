#include "extended.hpp"

#include "double_packing.hpp"
#include "rounding.hpp"
#include "wide_integer.hpp"

#include <bit>
#include <cstdint>

namespace bmi {

namespace {

constexpr int extended_precision = 64;

// The exact value (-1)^negative * (significand / 2^127) * 2^exponent, bit 127
// set and any inexact tail jammed, rounded to the extended format.
Extended round_to_extended(bool negative, int exponent, Wide significand)
{
    const RoundedSignificand rounded = round_to_nearest_even(significand, extended_precision);
    return {negative, rounded.carried ? exponent + 1 : exponent, rounded.significand};
}

}  // namespace

Extended to_extended(double value)
{
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const bool negative = (bits >> 63) != 0;
    const auto biased_exponent = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);

    if (biased_exponent == 0) {
        // Subnormal: fraction * 2^-1074, normalised so that its leading bit is bit 63.
        const int shift = std::countl_zero(fraction);
        return {negative, -1011 - shift, fraction << shift};
    }
    return {negative, biased_exponent - 1023, ((std::uint64_t{1} << 52) | fraction) << 11};
}

double to_double(Extended x)
{
    return pack_double(x.negative, x.exponent, {x.significand, 0});
}

Extended multiply(Extended a, Extended b)
{
    // Both significands lie in [2^63, 2^64), so the product lies in [2^126, 2^128).
    Wide product = multiply_wide(a.significand, b.significand);
    int exponent = a.exponent + b.exponent + 1;
    if ((product.high >> 63) == 0) {
        product = shift_left(product, 1);
        --exponent;
    }
    return round_to_extended(a.negative != b.negative, exponent, product);
}

Extended divide(Extended a, Extended b)
{
    // Restoring long division, one quotient bit at a time. Both significands
    // lie in [2^63, 2^64), so the quotient lies in (1/2, 2): 67 bits from its
    // integer bit on leave at least 66 significant bits, the 64 kept, a round
    // bit and one more, and the remainder decides the sticky bit.
    constexpr int quotient_bits = 67;
    const std::uint64_t divisor = b.significand;
    std::uint64_t remainder = a.significand;
    Wide quotient;
    for (int i = 0; i < quotient_bits; ++i) {
        // The remainder stays below the divisor, so doubling it needs at most
        // one bit more than 64: `overflow` is that bit.
        const bool overflow = i > 0 && (remainder >> 63) != 0;
        if (i > 0) {
            remainder <<= 1;
        }
        const bool bit = overflow || remainder >= divisor;
        if (bit) {
            remainder -= divisor;  // wraps back into range when `overflow`
        }
        quotient = shift_left(quotient, 1);
        quotient.low |= bit ? 1U : 0U;
    }

    // The integer bit of the quotient is bit 66; normalise it to bit 127.
    const int shift = count_leading_zeros(quotient);
    quotient = shift_left(quotient, shift);
    quotient.low |= remainder != 0 ? 1U : 0U;
    return round_to_extended(a.negative != b.negative, a.exponent - b.exponent + 61 - shift, quotient);
}

}  // namespace bmi
