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
    // Both significands lie in [2^63, 2^64), so the quotient lies in (1/2, 2):
    // an integer bit, then 128 fraction bits in two long divisions, and the
    // last remainder for the sticky bit.
    const bool integer_bit = a.significand >= b.significand;
    const std::uint64_t reduced = integer_bit ? a.significand - b.significand : a.significand;
    const QuotientAndRemainder first = divide_wide(reduced, 0, b.significand);
    const QuotientAndRemainder second = divide_wide(first.remainder, 0, b.significand);
    Wide quotient{first.quotient, second.quotient};
    int exponent = a.exponent - b.exponent - 1;
    if (integer_bit) {
        quotient = shift_right_jam(quotient, 1);
        quotient.high |= std::uint64_t{1} << 63;
        ++exponent;
    }
    quotient.low |= second.remainder != 0 ? 1U : 0U;
    return round_to_extended(a.negative != b.negative, exponent, quotient);
}

}  // namespace bmi
