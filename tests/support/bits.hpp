#pragma once

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>

namespace bmi::testing {

inline std::uint64_t bits_of(double x)
{
    return std::bit_cast<std::uint64_t>(x);
}
inline double from_bits(std::uint64_t bits)
{
    return std::bit_cast<double>(bits);
}

// A double as its bit pattern and its hexadecimal value, for failure messages.
inline std::string describe(double x)
{
    char text[64];
    std::snprintf(text, sizeof text, "%016llx (%a)", static_cast<unsigned long long>(bits_of(x)), x);
    return text;
}

}  // namespace bmi::testing
