#include "double_packing.hpp"

#include "rounding.hpp"

#include <bit>
#include <cstdint>

namespace bmi {

namespace {

constexpr int double_precision = 53;
constexpr int min_normal_exponent = -1022;
constexpr int max_exponent = 1023;
constexpr int exponent_bias = 1023;
constexpr std::uint64_t fraction_mask = (std::uint64_t{1} << 52) - 1;
constexpr std::uint64_t sign_bit = std::uint64_t{1} << 63;
constexpr std::uint64_t infinity_bits = std::uint64_t{0x7FF} << 52;

}  // namespace

double pack_double(bool negative, int exponent, Wide significand)
{
    // Below the normal range a double has fewer significant bits: shift the
    // ones it cannot hold into the rounding, so that the value is rounded once,
    // at its true position.
    if (exponent < min_normal_exponent) {
        significand = shift_right_jam(significand, min_normal_exponent - exponent);
        exponent = min_normal_exponent;
    }
    const RoundedSignificand rounded = round_to_nearest_even(significand, double_precision);
    if (rounded.carried) {
        ++exponent;
    }

    std::uint64_t bits = 0;
    if (exponent > max_exponent) {
        bits = infinity_bits;
    } else if ((rounded.significand >> 63) == 0) {
        // Subnormal or zero: the exponent is the minimum and the leading bit is not stored.
        bits = rounded.significand >> 11;
    } else {
        bits = (static_cast<std::uint64_t>(exponent + exponent_bias) << 52) |
               ((rounded.significand >> 11) & fraction_mask);
    }
    return std::bit_cast<double>(negative ? bits | sign_bit : bits);
}

}  // namespace bmi
