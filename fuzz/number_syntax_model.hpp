#pragma once

// The syntax the number reader accepts, written out plainly from its
// description and nothing else: the fuzz targets hold the scanner against it,
// and the C library's strtod converts what it accepts.

#include <cstddef>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace bmi::fuzzing {

struct ModelScan {
    bool found = false;        // a number starts after the white space
    std::string_view number;   // its text: sign, mantissa and any complete exponent
    std::size_t consumed = 0;  // bytes the reader takes, white space and a dangling exponent included
};

inline ModelScan model_scan(std::string_view text)
{
    const auto at = [text](std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : -1; };
    const auto is_digit = [](int c) { return c >= '0' && c <= '9'; };
    const auto is_space = [](int c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
    };

    std::size_t i = 0;
    while (is_space(at(i))) {
        ++i;
    }
    const std::size_t start = i;
    if (at(i) == '+' || at(i) == '-') {
        ++i;
    }
    int digits = 0;
    for (; is_digit(at(i)); ++i) {
        digits = 1;
    }
    if (at(i) == '.') {
        for (++i; is_digit(at(i)); ++i) {
            digits = 1;
        }
    }
    if (digits == 0) {
        // Every byte before the one that shows there is no number is taken.
        return {false, {}, i};
    }
    const std::size_t mantissa_end = i;
    if (at(i) != 'e' && at(i) != 'E') {
        return {true, text.substr(start, i - start), i};
    }
    ++i;
    if (at(i) == '+' || at(i) == '-') {
        ++i;
    }
    if (!is_digit(at(i))) {
        // One byte of look-ahead: "e" and its sign are taken, yet the number
        // ends before them.
        return {true, text.substr(start, mantissa_end - start), i};
    }
    while (is_digit(at(i))) {
        ++i;
    }
    return {true, text.substr(start, i - start), i};
}

// The C library's conversion of a number the model accepted, in the C locale
// (nothing here calls setlocale); empty if it did not take the whole text.
inline std::optional<double> strtod_whole(std::string_view number)
{
    const std::string text(number);
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace bmi::fuzzing
