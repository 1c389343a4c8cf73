#pragma once

// Unsigned 128-bit arithmetic from two 64-bit halves: the standard has no
// wider integer type, and the results must not depend on a compiler's one.

#include "contract.hpp"

#include <cstdint>

namespace bmi {

// An unsigned 128-bit integer: high * 2^64 + low.
struct UInt128 {
    std::uint64_t high = 0;
    std::uint64_t low = 0;
};

// Every operation is pure: it returns its result and changes no argument.
namespace uint128 {

// The full 128-bit product of two 64-bit integers, from four 32x32->64
// partial products.
constexpr UInt128 multiply(std::uint64_t a, std::uint64_t b)
{
    constexpr std::uint64_t half_mask = 0xFFFF'FFFF;
    const std::uint64_t a_low = a & half_mask;
    const std::uint64_t a_high = a >> 32;
    const std::uint64_t b_low = b & half_mask;
    const std::uint64_t b_high = b >> 32;

    const std::uint64_t low_low = a_low * b_low;
    const std::uint64_t high_low = a_high * b_low;
    const std::uint64_t low_high = a_low * b_high;
    const std::uint64_t high_high = a_high * b_high;

    // At most 3 * (2^32 - 1) + (2^32 - 1)^2 - (2^32 - 1) = 2^64 - 1: no carry lost.
    const std::uint64_t middle = (low_low >> 32) + (high_low & half_mask) + low_high;
    return {high_high + (high_low >> 32) + (middle >> 32), (middle << 32) | (low_low & half_mask)};
}

// x shifted left by count bits, 0 <= count < 128; bits shifted out are lost.
constexpr UInt128 shift_left(UInt128 x, int count)
{
    BMI_CHECK_EXPECTS(count >= 0 && count < 128);
    if (count == 0) {
        return x;
    }
    if (count < 64) {
        return {(x.high << count) | (x.low >> (64 - count)), x.low << count};
    }
    return {x.low << (count - 64), 0};
}

// x shifted right by count bits, for any count >= 0, with every bit shifted
// out ORed into the lowest bit ("jammed"), so that rounding still sees that
// the value was inexact. Callers keep that lowest bit below the rounding
// position.
constexpr UInt128 shift_right_jam(UInt128 x, int count)
{
    BMI_CHECK_EXPECTS(count >= 0);
    if (count == 0) {
        return x;
    }
    std::uint64_t lost = 0;
    UInt128 result;
    if (count < 64) {
        lost = x.low << (64 - count);
        result = {x.high >> count, (x.high << (64 - count)) | (x.low >> count)};
    } else if (count < 128) {
        lost = count == 64 ? x.low : x.low | (x.high << (128 - count));
        result = {0, x.high >> (count - 64)};
    } else {
        lost = x.high | x.low;
    }
    result.low |= lost != 0 ? 1U : 0U;
    return result;
}

struct QuotientAndRemainder {
    std::uint64_t quotient = 0;
    std::uint64_t remainder = 0;
};

// (high * 2^64 + low) / divisor, for a divisor with bit 63 set and high below
// it, so that the quotient fits in 64 bits. Long division in 32-bit digits
// (Knuth's algorithm D): each quotient digit is estimated from the leading
// digits and corrected at most twice, which a normalised divisor guarantees.
constexpr QuotientAndRemainder divide(std::uint64_t high, std::uint64_t low, std::uint64_t divisor)
{
    BMI_CHECK_EXPECTS((divisor >> 63) != 0 && high < divisor);
    constexpr std::uint64_t base = std::uint64_t{1} << 32;
    const std::uint64_t divisor_high = divisor >> 32;
    const std::uint64_t divisor_low = divisor & (base - 1);
    // The digit of (top * base + next) / divisor, for top below the divisor.
    const auto quotient_digit = [&](std::uint64_t top, std::uint64_t next) {
        std::uint64_t digit = top / divisor_high;
        std::uint64_t remainder = top % divisor_high;
        while (digit >= base || digit * divisor_low > ((remainder << 32) | next)) {
            --digit;
            remainder += divisor_high;
            if (remainder >= base) {
                break;
            }
        }
        return digit;
    };
    // Each partial remainder is below the divisor, so computing it modulo
    // 2^64 loses nothing.
    const std::uint64_t low_high = low >> 32;
    const std::uint64_t low_low = low & (base - 1);
    const std::uint64_t first = quotient_digit(high, low_high);
    const std::uint64_t partial = ((high << 32) | low_high) - first * divisor;
    const std::uint64_t second = quotient_digit(partial, low_low);
    return {(first << 32) | second, ((partial << 32) | low_low) - second * divisor};
}

}  // namespace uint128

}  // namespace bmi
