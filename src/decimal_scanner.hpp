#pragma once

// Scanning a decimal number from a byte source, with the syntax and the
// look-ahead of the C library's "%lf" conversion, less its hexadecimal,
// infinity and NaN forms. Scanning checks the syntax and records the digits;
// decimal_to_double does the arithmetic.

#include "decimal_number.hpp"

#include <cstdint>
#include <optional>

namespace bmi {

// A byte source has:
//   int next();          // the next byte as 0..255, or a negative value at the end
//   void put_back(int);  // give back the byte just taken, for the next read
// Only the last byte taken is ever given back.

namespace detail {

constexpr bool is_digit(int c)
{
    return c >= '0' && c <= '9';
}

// Space, tab, line feed, vertical tab, form feed and carriage return.
constexpr bool is_space(int c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

constexpr void add_capped(std::int64_t& count, std::int64_t digit)
{
    if (count < exponent_cap) {
        count = count * 10 + digit;
    }
}

constexpr void increment_capped(std::int64_t& count)
{
    if (count < exponent_cap) {
        ++count;
    }
}

constexpr void keep_digit(DecimalNumber& number, int digit)
{
    if (number.digit_count < max_significant_digits) {
        number.digits[static_cast<std::size_t>(number.digit_count)] = static_cast<std::uint8_t>(digit);
        ++number.digit_count;
    } else if (digit != 0) {
        number.digits_dropped = true;
    }
}

}  // namespace detail

// Skips white space, then takes the longest prefix that forms a number:
// an optional sign, digits with at most one full stop among them, and an
// optional exponent (e or E, an optional sign, digits). The byte that ends it
// is given back. Empty when no number starts there (the end of the input
// included); the bytes looked at so far are then consumed, but for the last.
//
// Like the C library, this looks one byte ahead and no further: in "1e+x"
// the number is 1, "1e+" is consumed and "x" is left.
//
// One pass over the syntax in the order the bytes come, kept in one piece so
// that the look-ahead can be followed from top to bottom.
template <class Source>
std::optional<DecimalNumber> scan_decimal(Source& source)  // NOLINT(readability-function-cognitive-complexity)
{
    using detail::is_digit;
    DecimalNumber number;
    int c = source.next();
    while (detail::is_space(c)) {
        c = source.next();
    }
    if (c == '+' || c == '-') {
        number.negative = c == '-';
        c = source.next();
    }

    bool has_digits = false;
    std::int64_t integer_digits = 0;  // significant digits before the full stop
    for (; is_digit(c); c = source.next()) {
        has_digits = true;
        if (number.digit_count == 0 && c == '0') {
            continue;  // leading zero
        }
        detail::keep_digit(number, c - '0');
        detail::increment_capped(integer_digits);
    }
    std::int64_t leading_fraction_zeros = 0;
    if (c == '.') {
        for (c = source.next(); is_digit(c); c = source.next()) {
            has_digits = true;
            if (number.digit_count == 0 && c == '0') {
                detail::increment_capped(leading_fraction_zeros);
                continue;
            }
            detail::keep_digit(number, c - '0');
        }
    }
    if (!has_digits) {
        if (c >= 0) {
            source.put_back(c);
        }
        return std::nullopt;
    }

    std::int64_t exponent = 0;
    if (c == 'e' || c == 'E') {
        c = source.next();
        bool negative_exponent = false;
        if (c == '+' || c == '-') {
            negative_exponent = c == '-';
            c = source.next();
        }
        for (; is_digit(c); c = source.next()) {
            detail::add_capped(exponent, c - '0');
        }
        if (negative_exponent) {
            exponent = -exponent;
        }
    }
    if (c >= 0) {
        source.put_back(c);
    }

    if (number.digit_count > 0) {
        number.exponent = integer_digits - leading_fraction_zeros + exponent;
    }
    return number;
}

}  // namespace bmi
