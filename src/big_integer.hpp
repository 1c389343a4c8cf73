#pragma once

// Just enough arbitrary-precision integer arithmetic for exact decimal to
// binary conversion: multiplying and dividing by one 32-bit word, shifting,
// and reading the leading bits. Storage is fixed; the conversion bounds its
// sizes below the capacity.

#include "uint128.hpp"

#include <array>
#include <cstdint>

namespace bmi {

inline constexpr int big_integer_capacity_bits = 2688;

// An unsigned integer in 32-bit words, least significant first. Only the
// words below `size` are ever read, so the rest are left uninitialised: a
// short number's conversion then pays nothing for the room that only a long
// one needs (bench/README.md, "Hardening", gives what zeroing cost). A copy
// would read those indeterminate words, so there is none: each is filled in
// place, where it lives.
struct BigInteger {
    BigInteger() = default;
    BigInteger(const BigInteger&) = delete;
    BigInteger& operator=(const BigInteger&) = delete;

    int size = 0;
    std::array<std::uint32_t, big_integer_capacity_bits / 32> words;
};

// The operations that end in _in_place change their first argument; the
// others are pure.
namespace big_integer {

// n = n * factor + addend. The result must fit the capacity.
void multiply_add_in_place(BigInteger& n, std::uint32_t factor, std::uint32_t addend);

// n = n * 2^count, count >= 0. The result must fit the capacity, with a
// word to spare: the shift passes through the word above it.
void shift_left_in_place(BigInteger& n, int count);

// n = floor(n / divisor), divisor non-zero; returns the remainder.
std::uint32_t divide_in_place(BigInteger& n, std::uint32_t divisor);

// The number of significant bits of n, 0 for zero.
int bit_length(const BigInteger& n);

// The leading bits of a non-zero n, aligned so that its top bit is bit 127,
// with every lower bit jammed into the lowest one:
// n = (result / 2^127) * 2^(bit_length(n) - 1), give or take the jam.
UInt128 leading_bits(const BigInteger& n);

}  // namespace big_integer

}  // namespace bmi
