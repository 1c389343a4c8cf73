#pragma once

// The layout of an IEEE-754 binary64 double: a sign bit, an 11-bit biased
// exponent and a 52-bit fraction. Every other file takes a double apart or
// puts one together through these names.

#include <bit>
#include <cstdint>

namespace bmi::binary64 {

inline constexpr int fraction_bits = 52;
inline constexpr int exponent_bits = 11;
// Significant bits of a normal double, its leading bit implied.
inline constexpr int precision = fraction_bits + 1;
inline constexpr int exponent_bias = (1 << (exponent_bits - 1)) - 1;  // 1023

// Unbiased exponents of the finite normal doubles: 1.f * 2^e for e in
// [min_normal_exponent, max_exponent]. Subnormals are 0.f * 2^min_normal_exponent.
inline constexpr int max_exponent = exponent_bias;
inline constexpr int min_normal_exponent = 1 - exponent_bias;
// The biased exponent of the infinities and NaNs; 0 is that of zeros and subnormals.
inline constexpr int special_biased_exponent = (1 << exponent_bits) - 1;

inline constexpr std::uint64_t sign_mask = std::uint64_t{1} << 63;
inline constexpr std::uint64_t exponent_mask = std::uint64_t{special_biased_exponent} << fraction_bits;
inline constexpr std::uint64_t fraction_mask = (std::uint64_t{1} << fraction_bits) - 1;
// The fraction's top bit: set in a quiet NaN, clear in a signalling one.
inline constexpr std::uint64_t quiet_bit = std::uint64_t{1} << (fraction_bits - 1);

// A double's three fields, as stored.
struct Fields {
    bool negative = false;
    int biased_exponent = 0;
    std::uint64_t fraction = 0;
};

constexpr Fields unpack(double x)
{
    const auto bits = std::bit_cast<std::uint64_t>(x);
    return {(bits & sign_mask) != 0, static_cast<int>((bits & exponent_mask) >> fraction_bits), bits & fraction_mask};
}

// The double with these fields; biased_exponent in [0, special_biased_exponent]
// and fraction below 2^fraction_bits.
constexpr double pack(bool negative, int biased_exponent, std::uint64_t fraction)
{
    const std::uint64_t sign = negative ? sign_mask : 0;
    return std::bit_cast<double>(sign | (static_cast<std::uint64_t>(biased_exponent) << fraction_bits) | fraction);
}

constexpr double infinity(bool negative)
{
    return pack(negative, special_biased_exponent, 0);
}

}  // namespace bmi::binary64
