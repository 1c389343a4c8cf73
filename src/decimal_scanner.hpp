#pragma once

// Scanning a decimal number from a byte source, with the syntax and the
// look-ahead of the C library's "%lf" conversion, less its hexadecimal,
// infinity and NaN forms. Scanning checks the syntax and records the digits;
// decimal_to_double does the arithmetic.

#include "byte_runs.hpp"
#include "contract.hpp"
#include "decimal_number.hpp"

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>

namespace bmi {

// What the scanner reads from: next() takes the next byte as 0..255, or
// gives a negative value at the end; put_back gives back the byte just
// taken, for the next read; available() is the bytes that follow, as many as
// are at hand without reading further (perhaps none); skip takes the first
// `count` of those at once. Only the last byte that next() took is ever given
// back, and never after a skip. The bytes at hand are where the long runs
// (white space, digits) are found many at a time; a source may have none,
// and every byte then comes through next().
// clang-format off
template <class Source>
concept ByteSource = requires(Source& source, int byte, std::size_t count) {
    { source.next() } -> std::same_as<int>;
    source.put_back(byte);
    { source.available() } -> std::convertible_to<std::span<const unsigned char>>;
    source.skip(count);
};
// clang-format on

// What finds the runs (ByteRuns and its stand-ins in the tests): for each
// kind, the length of the run of it at the start of a block.
// clang-format off
template <class Runs>
concept ByteRunFinder = requires(const unsigned char* bytes, std::size_t size) {
    { Runs::spaces(bytes, size) } -> std::same_as<std::size_t>;
    { Runs::digits(bytes, size) } -> std::same_as<std::size_t>;
    { Runs::zeros(bytes, size) } -> std::same_as<std::size_t>;
};
// clang-format on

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

// A count never passes exponent_cap, nor does what is added to it, so the
// sum cannot overflow before the cap is applied.
constexpr void add_capped(std::int64_t& count, std::size_t run)
{
    const auto added = static_cast<std::int64_t>(std::min<std::uint64_t>(run, exponent_cap));
    count = std::min(count + added, exponent_cap);
}

// Takes white space; returns the first byte that is not white space.
template <ByteRunFinder Runs, ByteSource Source>
[[nodiscard]] int skip_spaces(Source& source)
{
    int c = source.next();
    while (is_space(c)) {
        const std::span<const unsigned char> bytes = source.available();
        source.skip(Runs::spaces(bytes.data(), bytes.size()));
        c = source.next();
    }
    return c;
}

enum class Run { zeros, digits };

// Takes the run of zeros, or of any digits, that c starts, counting them
// into `count`; returns the byte after the run.
template <Run kind, ByteRunFinder Runs, ByteSource Source>
[[nodiscard]] int take_run(Source& source, int c, std::int64_t& count)
{
    while (kind == Run::zeros ? c == '0' : is_digit(c)) {
        const std::span<const unsigned char> bytes = source.available();
        const std::size_t run =
            kind == Run::zeros ? Runs::zeros(bytes.data(), bytes.size()) : Runs::digits(bytes.data(), bytes.size());
        add_capped(count, 1 + run);
        source.skip(run);
        c = source.next();
    }
    return c;
}

// Past the kept digits: takes the rest of the run of digits that c starts,
// counting them into `count`, and notes only whether one was not zero;
// returns the byte after the run.
template <ByteRunFinder Runs, ByteSource Source>
[[nodiscard]] int drop_digits(Source& source, int c, DecimalNumber& number, std::int64_t& count)
{
    c = take_run<Run::zeros, Runs>(source, c, count);
    if (is_digit(c)) {
        number.digits_dropped = true;
        c = take_run<Run::digits, Runs>(source, c, count);
    }
    return c;
}

// Takes the exponent's digits that c starts into `value`, which is zero
// before them; returns the byte after them. The value stops growing once it
// reaches exponent_cap, so only its leading zeros and the digits past the
// cap, which change nothing, make long runs: those are taken as runs, and
// the few digits between, one at a time from the bytes at hand.
template <ByteRunFinder Runs, ByteSource Source>
[[nodiscard]] int take_exponent_digits(Source& source, int c, std::int64_t& value)
{
    std::int64_t leading_zeros = 0;  // not significant
    c = take_run<Run::zeros, Runs>(source, c, leading_zeros);
    while (is_digit(c) && value < exponent_cap) {
        value = value * 10 + (c - '0');
        const std::span<const unsigned char> bytes = source.available();
        std::size_t run = 0;
        for (; run < bytes.size() && is_digit(bytes[run]) && value < exponent_cap; ++run) {
            value = value * 10 + (bytes[run] - '0');
        }
        source.skip(run);
        c = source.next();
    }
    std::int64_t past_cap = 0;  // changes nothing
    return take_run<Run::digits, Runs>(source, c, past_cap);
}

// Takes the run of digits that c starts, keeping as many as the record has
// room for and dropping the rest, and counting them all into `count`;
// returns the byte after the run. The first digit kept must not be a zero.
// The digits kept are few, so they are taken one at a time, but from the
// bytes at hand, with the record and the count written once for each part
// of the run found there.
template <ByteRunFinder Runs, ByteSource Source>
[[nodiscard]] int take_digits(Source& source, int c, DecimalNumber& number, std::int64_t& count)
{
    BMI_CHECK_EXPECTS(number.digit_count > 0 || c != '0');
    while (is_digit(c) && number.digit_count < max_significant_digits) {
        const std::span<const unsigned char> bytes = source.available();
        const std::size_t room = static_cast<std::size_t>(max_significant_digits - number.digit_count) - 1;
        const std::size_t end = std::min(bytes.size(), room);
        std::uint8_t* kept = number.digits.data() + number.digit_count;
        kept[0] = static_cast<std::uint8_t>(c - '0');
        std::size_t run = 0;
        for (; run < end && is_digit(bytes[run]); ++run) {
            kept[run + 1] = static_cast<std::uint8_t>(bytes[run] - '0');
        }
        number.digit_count += 1 + static_cast<int>(run);
        add_capped(count, 1 + run);
        source.skip(run);
        c = source.next();
    }
    return drop_digits<Runs>(source, c, number, count);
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
// that the look-ahead can be followed from top to bottom; the runs of white
// space and digits are taken by the functions above, with Runs (ByteRuns,
// the build's own, unless a test gives another) finding where each ends.
// Every path returns the one object `scanned`, so that the record, with its
// room for max_significant_digits digits, is written where the caller gets
// it instead of copied there.
template <ByteRunFinder Runs = ByteRuns, ByteSource Source>
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
[[nodiscard]] std::optional<DecimalNumber> scan_decimal(Source& source)
{
    using detail::is_digit;
    std::optional<DecimalNumber> scanned{std::in_place};
    DecimalNumber& number = *scanned;
    int c = detail::skip_spaces<Runs>(source);
    if (c == '+' || c == '-') {
        number.negative = c == '-';
        c = source.next();
    }

    bool has_digits = is_digit(c);
    std::int64_t leading_zeros = 0;   // not significant, and not counted in the exponent
    std::int64_t integer_digits = 0;  // significant digits before the full stop
    c = detail::take_run<detail::Run::zeros, Runs>(source, c, leading_zeros);
    c = detail::take_digits<Runs>(source, c, number, integer_digits);
    std::int64_t leading_fraction_zeros = 0;
    if (c == '.') {
        c = source.next();
        has_digits = has_digits || is_digit(c);
        if (number.digit_count == 0) {
            c = detail::take_run<detail::Run::zeros, Runs>(source, c, leading_fraction_zeros);
        }
        std::int64_t fraction_digits = 0;  // the full stop's place is integer_digits
        c = detail::take_digits<Runs>(source, c, number, fraction_digits);
    }
    if (!has_digits) {
        if (c >= 0) {
            source.put_back(c);
        }
        scanned.reset();
        return scanned;
    }

    std::int64_t exponent = 0;
    if (c == 'e' || c == 'E') {
        c = source.next();
        bool negative_exponent = false;
        if (c == '+' || c == '-') {
            negative_exponent = c == '-';
            c = source.next();
        }
        c = detail::take_exponent_digits<Runs>(source, c, exponent);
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
    return scanned;
}

}  // namespace bmi
