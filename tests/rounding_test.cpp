// The primitives under every rounding: the 128-bit helpers, the one rounding
// routine, and packing a double with its subnormals and overflow.

#include "binary64.hpp"
#include "bits.hpp"
#include "double_packing.hpp"
#include "rounding.hpp"
#include "uint128.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <ios>

namespace {

using bmi::UInt128;
using bmi::testing::bits_of;

constexpr std::uint64_t top = std::uint64_t{1} << 63;
constexpr std::uint64_t all = ~std::uint64_t{0};

TEST(UInt128, MultipliesWithoutLosingCarries)
{
    // clang-format off
    struct Case { std::uint64_t a, b; UInt128 product; };
    for (const Case& c : {Case{all, all, {all - 1, 1}},
                          Case{top, 2, {1, 0}},
                          Case{0xFFFF'FFFF, 0xFFFF'FFFF, {0, 0xFFFF'FFFE'0000'0001}},
                          Case{0x1234'5678'9ABC'DEF0, 0x0FED'CBA9'8765'4321,
                               {0x0121'FA00'AD77'D742, 0x2236'D88F'E561'8CF0}}}) {
        // clang-format on
        const UInt128 product = bmi::uint128::multiply(c.a, c.b);
        EXPECT_EQ(product.high, c.product.high) << std::hex << c.a << " * " << c.b;
        EXPECT_EQ(product.low, c.product.low) << std::hex << c.a << " * " << c.b;
    }
}

TEST(UInt128, ShiftRightJamKeepsEveryLostBitAsSticky)
{
    // clang-format off
    struct Case { UInt128 x; int count; UInt128 expected; };
    for (const Case& c : {Case{{1, 0}, 0, {1, 0}},
                          Case{{1, 1}, 1, {0, top | 1}},          // the lost 1 is jammed
                          Case{{1, 0}, 1, {0, top}},              // nothing lost, nothing jammed
                          Case{{top, 0}, 64, {0, top}},
                          Case{{top, 5}, 64, {0, top | 1}},
                          Case{{top | 1, 0}, 100, {0, (top >> 36) | 1}},
                          Case{{0, 1}, 127, {0, 1}},
                          Case{{top, 0}, 127, {0, 1}},
                          Case{{0, 1}, 5000, {0, 1}},
                          Case{{0, 0}, 5000, {0, 0}}}) {
        // clang-format on
        const UInt128 shifted = bmi::uint128::shift_right_jam(c.x, c.count);
        EXPECT_EQ(shifted.high, c.expected.high) << c.count;
        EXPECT_EQ(shifted.low, c.expected.low) << c.count;
    }
}

TEST(UInt128, DividesByANormalisedDivisor)
{
    // clang-format off
    struct Case { std::uint64_t high, low, divisor, quotient, remainder; };
    for (const Case& c : {Case{top - 1, all, top, all, top - 1},          // the largest quotient
                          Case{all - 1, all, all, all, all - 1},
                          Case{top, 0, top | 1, all - 1, 2},              // estimates need correcting
                          // The second digit's correction brings its remainder to exactly 2^32.
                          Case{0x1847'B64B'2992'9B8E, 0x4741'3B1A'4A23'D596, 0x8658'F14F'F9EB'DACC,
                               0x2E44'158B'DBC4'96CA, 0x2973'500A'DBA5'A89E},
                          Case{0x9877'8771'C225'3967, 0x40C3'9096'27C7'828B, 0xF000'0000'8EB0'3185,
                               0xA2A1'A18A'07FF'9D08, 0xB389'EF81'AD6C'6563},
                          Case{0, 12345, top, 0, 12345},
                          // A low word that is not zero: its halves are the
                          // digits each step brings down, the second of which
                          // makes the quotient's last digit one larger.
                          Case{0xFFFF'FFFE, 0xFFFF'FFFF'0000'0000, all, 0xFFFF'FFFE, all - 1},
                          Case{0xFFFF'FFFE, 0xFFFF'FFFF'0000'0001, all, 0xFFFF'FFFF, 0}}) {
        // clang-format on
        const bmi::uint128::QuotientAndRemainder result = bmi::uint128::divide(c.high, c.low, c.divisor);
        EXPECT_EQ(result.quotient, c.quotient) << std::hex << c.high << ' ' << c.low << " / " << c.divisor;
        EXPECT_EQ(result.remainder, c.remainder) << std::hex << c.high << ' ' << c.low << " / " << c.divisor;
    }
}

TEST(Rounding, RoundsToNearestWithTiesToEven)
{
    // clang-format off
    struct Case { UInt128 x; int bits; std::uint64_t significand; bool carried; };
    const std::uint64_t unit53 = std::uint64_t{1} << (64 - bmi::binary64::precision);
    for (const Case& c : {
             Case{{top, 0}, 53, top, false},                                   // exact
             Case{{top | (unit53 / 2 - 1), all}, 53, top, false},              // below half
             Case{{top | (unit53 / 2), 0}, 53, top, false},                    // tie, even stays
             Case{{top | (unit53 / 2), 1}, 53, top | unit53, false},           // past the tie by a jam
             Case{{top | unit53 | (unit53 / 2), 0}, 53, top | (2 * unit53), false},  // tie, odd goes up
             Case{{all, 0}, 53, top, true},                                    // carries out
             Case{{top, top}, 64, top, false},                                 // tie at 64 bits
             Case{{top | 1, top}, 64, top | 2, false},
             Case{{top, top | 1}, 64, top | 1, false},
             Case{{all, top}, 64, top, true},
             Case{{top | (top >> 1), 0}, 1, top, true}}) {                     // 1.5 to one bit
        // clang-format on
        const bmi::RoundedSignificand r = bmi::round_to_nearest_even(c.x, c.bits);
        EXPECT_EQ(r.significand, c.significand)
            << std::hex << c.x.high << ' ' << c.x.low << " to " << std::dec << c.bits;
        EXPECT_EQ(r.carried, c.carried) << std::hex << c.x.high << ' ' << c.x.low;
    }
}

TEST(DoublePacking, PacksNormalSubnormalZeroAndInfinity)
{
    // clang-format off
    struct Case { bool negative; int exponent; UInt128 significand; std::uint64_t bits; };
    for (const Case& c : {
             Case{false, 0, {top, 0}, 0x3FF0'0000'0000'0000},                  // 1
             Case{true, 0, {top, 0}, 0xBFF0'0000'0000'0000},                   // -1
             Case{false, 1023, {all, 0}, 0x7FF0'0000'0000'0000},               // rounds past the largest
             Case{false, 1023, {all << 11, 0}, 0x7FEF'FFFF'FFFF'FFFF},         // the largest
             Case{false, 1024, {top, 0}, 0x7FF0'0000'0000'0000},
             Case{false, -1022, {top, 0}, 0x0010'0000'0000'0000},              // smallest normal
             Case{false, -1023, {top, 0}, 0x0008'0000'0000'0000},              // subnormal, exact
             Case{false, -1074, {top, 0}, 0x0000'0000'0000'0001},              // smallest subnormal
             Case{false, -1075, {top, 0}, 0},                                  // its half: tie to even zero
             Case{false, -1075, {top, 1}, 1},                                  // just above the half
             Case{false, -1075, {top | 1, 0}, 1},
             Case{true, -1076, {all, 0}, 0x8000'0000'0000'0000},               // under the half: -0
             Case{false, -5000, {top, 0}, 0},
             Case{false, -1023, {all, 0}, 0x0010'0000'0000'0000},              // subnormal rounds up to normal
             Case{false, -1074, {top | (top >> 1), 0}, 2}}) {                  // 1.5 ulp: tie to even 2
        // clang-format on
        EXPECT_EQ(bits_of(bmi::pack_double(c.negative, c.exponent, c.significand)), c.bits)
            << c.exponent << ' ' << std::hex << c.significand.high << ' ' << c.significand.low;
    }
}

}  // namespace
