#pragma once

// Arithmetic in the extended format: a 64-bit significand and an exponent
// wide enough that no product or quotient of doubles overflows or underflows.
// Each operation rounds its exact result once, to nearest with ties to even,
// as the x87 floating-point unit does at full precision; here it is done in
// integers, so the bits are the same on every platform.

#include <cstdint>

namespace bmi {

// A finite, non-zero value: (-1)^negative * (significand / 2^63) * 2^exponent,
// with bit 63 of significand set.
struct Extended {
    bool negative = false;
    int exponent = 0;
    std::uint64_t significand = 0;
};

// Every operation is pure: it returns its result and changes no argument.
namespace extended {

// A finite, non-zero double, exactly.
Extended from_double(double value);

// x rounded to the nearest double (subnormals, zero and infinity included).
double to_double(Extended x);

// a * b, rounded to 64 significant bits.
Extended multiply(Extended a, Extended b);

// a / b, rounded to 64 significant bits.
Extended divide(Extended a, Extended b);

}  // namespace extended

}  // namespace bmi
