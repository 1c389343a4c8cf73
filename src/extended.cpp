#include "extended.hpp"

#include "binary64.hpp"
#include "contract.hpp"
#include "double_packing.hpp"
#include "rounding.hpp"
#include "uint128.hpp"

#include <bit>
#include <cstdint>

namespace bmi::extended {

namespace {

constexpr int extended_precision = 64;

// The exact value (-1)^negative * (significand / 2^127) * 2^exponent, bit 127
// set and any inexact tail jammed, rounded to the extended format.
Extended round_to_extended(bool negative, int exponent, UInt128 significand)
{
    const RoundedSignificand rounded = round_to_nearest_even(significand, extended_precision);
    return {negative, rounded.carried ? exponent + 1 : exponent, rounded.significand};
}

// The operands' significands have bit 63 set, as every Extended's does.
[[maybe_unused]] bool are_normalised(Extended a, Extended b)
{
    return (a.significand >> 63) != 0 && (b.significand >> 63) != 0;
}

}  // namespace

Extended from_double(double value)
{
    const binary64::Fields fields = binary64::unpack(value);
    BMI_CHECK_EXPECTS(fields.biased_exponent != binary64::special_biased_exponent &&
                      (fields.biased_exponent != 0 || fields.fraction != 0));
    if (fields.biased_exponent == 0) {
        // Subnormal: fraction * 2^(min_normal_exponent - fraction_bits),
        // normalised so that its leading bit is bit 63.
        const int shift = std::countl_zero(fields.fraction);
        return {fields.negative, binary64::min_normal_exponent - binary64::fraction_bits + 63 - shift,
                fields.fraction << shift};
    }
    const std::uint64_t significand = (std::uint64_t{1} << binary64::fraction_bits) | fields.fraction;
    return {fields.negative, fields.biased_exponent - binary64::exponent_bias,
            significand << (63 - binary64::fraction_bits)};
}

double to_double(Extended x)
{
    return pack_double(x.negative, x.exponent, {x.significand, 0});
}

Extended multiply(Extended a, Extended b)
{
    BMI_CHECK_EXPECTS(are_normalised(a, b));
    // Both significands lie in [2^63, 2^64), so the product lies in [2^126, 2^128).
    UInt128 product = uint128::multiply(a.significand, b.significand);
    int exponent = a.exponent + b.exponent + 1;
    if ((product.high >> 63) == 0) {
        product = uint128::shift_left(product, 1);
        --exponent;
    }
    return round_to_extended(a.negative != b.negative, exponent, product);
}

Extended divide(Extended a, Extended b)
{
    BMI_CHECK_EXPECTS(are_normalised(a, b));
    // Both significands lie in [2^63, 2^64), so the quotient lies in (1/2, 2):
    // an integer bit, then 128 fraction bits in two long divisions, and the
    // last remainder for the sticky bit.
    const bool integer_bit = a.significand >= b.significand;
    const std::uint64_t reduced = integer_bit ? a.significand - b.significand : a.significand;
    const uint128::QuotientAndRemainder first = uint128::divide(reduced, 0, b.significand);
    const uint128::QuotientAndRemainder second = uint128::divide(first.remainder, 0, b.significand);
    UInt128 quotient{first.quotient, second.quotient};
    int exponent = a.exponent - b.exponent - 1;
    if (integer_bit) {
        quotient = uint128::shift_right_jam(quotient, 1);
        quotient.high |= std::uint64_t{1} << 63;
        ++exponent;
    }
    quotient.low |= second.remainder != 0 ? 1U : 0U;
    // Unlike a product, a quotient never carries out of its 64 bits when
    // rounded: that would need a / b within 2^-64 below 2 or within 2^-65
    // below 1, that is a positive integer 2b - a or b - a at most b / 2^64 < 1.
    return round_to_extended(a.negative != b.negative, exponent, quotient);
}

}  // namespace bmi::extended
