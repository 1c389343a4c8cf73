#pragma once

// Building an IEEE-754 double from an exact or jammed binary value, with the
// one final rounding to 53 bits, subnormal results and overflow included.

#include "uint128.hpp"

namespace bmi {

// (-1)^negative * (significand / 2^127) * 2^exponent, rounded to the nearest
// double, ties to even. Bit 127 of significand is set and any inexact tail is
// jammed into its lowest bit. Values beyond the largest double give an
// infinity of their sign; values too small for a subnormal give a zero of
// their sign.
double pack_double(bool negative, int exponent, UInt128 significand);

}  // namespace bmi
