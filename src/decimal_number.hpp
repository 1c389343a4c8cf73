#pragma once

// A decimal number as scanned, before any arithmetic is done on it.

#include <array>
#include <cstdint>

namespace bmi {

// The significant digits a correctly rounded conversion can ever need. A
// decimal string decides its rounding only by where it lies against the
// halfway points between adjacent doubles. Each halfway point is an odd
// multiple m * 2^-1075 with m < 2^54, that is m * 5^1075 / 10^1075, and has
// at most 768 significant digits: m * 5^1075 < 2^54 * 5^1075, whose log10 is
// 767.6, so the longest has exactly 768. A string that agrees with a halfway
// point in its first 768 digits and has any non-zero digit after them lies
// beyond it. One digit more covers a leading digit that carries into a new
// decimal place (9.99... against 10.0...).
inline constexpr int max_significant_digits = 769;

// Exponents and digit counts stop growing here instead of overflowing. Any
// number whose decimal exponent is this large is an infinity or a zero, and
// the caps are summed without overflow, so results stay exact for any input
// shorter than 10^17 bytes.
inline constexpr std::int64_t exponent_cap = 100'000'000'000'000'000;

// (-1)^negative * 0.d1 d2 ... dn * 10^exponent, d1 non-zero, with n =
// digit_count; n = 0 is a zero and its exponent is then 0.
struct DecimalNumber {
    // Written out, not defaulted, so that the digits stay uninitialised even
    // where a record is value-initialised, as std::optional's in-place
    // constructor does: a short answer then pays nothing for the room that
    // only a long one needs.
    DecimalNumber() {}

    bool negative = false;
    int digit_count = 0;
    // Only the first digit_count are ever read; the rest is left uninitialised.
    std::array<std::uint8_t, max_significant_digits> digits;
    // A non-zero digit beyond the kept ones: the value is slightly larger in
    // magnitude than the kept digits say. Dropped zeros do not set it.
    bool digits_dropped = false;
    std::int64_t exponent = 0;
};

}  // namespace bmi
