// The extended format's operations on their own: exact conversion from a
// double, one rounding to 64 bits for a product or a quotient, and one to 53
// bits back to a double. Expected values are exact quotients and products
// rounded by hand.

#include "bits.hpp"
#include "extended.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>

namespace bmi {

// For failure messages.
std::ostream& operator<<(std::ostream& out, const Extended& x)
{
    return out << (x.negative ? "-" : "+") << "0x" << std::hex << x.significand << std::dec << " * 2^(" << x.exponent
               << " - 63)";
}

}  // namespace bmi

namespace {

using bmi::Extended;
using bmi::testing::bits_of;
using bmi::testing::from_bits;

constexpr std::uint64_t top = std::uint64_t{1} << 63;

void expect_same(const Extended& actual, const Extended& expected)
{
    EXPECT_EQ(actual.negative, expected.negative) << actual;
    EXPECT_EQ(actual.exponent, expected.exponent) << actual;
    EXPECT_EQ(actual.significand, expected.significand) << actual;
}

TEST(Extended, HoldsEveryFiniteNonZeroDoubleExactly)
{
    // clang-format off
    struct Case { std::uint64_t bits; Extended x; };
    for (const Case& c : {Case{0x3FF0'0000'0000'0000, {false, 0, top}},                          // 1
                          Case{0xBFF8'0000'0000'0000, {true, 0, top | (top >> 1)}},             // -1.5
                          Case{0x7FEF'FFFF'FFFF'FFFF, {false, 1023, 0xFFFF'FFFF'FFFF'F800}},    // the largest
                          Case{0x0010'0000'0000'0000, {false, -1022, top}},                     // smallest normal
                          Case{0x000F'FFFF'FFFF'FFFF, {false, -1023, 0xFFFF'FFFF'FFFF'F000}},   // largest subnormal
                          Case{0x8000'0000'0000'0001, {true, -1074, top}}}) {                   // smallest subnormal
        // clang-format on
        const double value = from_bits(c.bits);
        expect_same(bmi::extended::from_double(value), c.x);
        EXPECT_EQ(bits_of(bmi::extended::to_double(c.x)), c.bits) << c.x;
    }
}

TEST(Extended, RoundsToADoubleOnce)
{
    // clang-format off
    struct Case { Extended x; std::uint64_t bits; };
    for (const Case& c : {Case{{false, 0, top | 0x400}, 0x3FF0'0000'0000'0000},        // half an ulp: to even
                          Case{{false, 0, top | 0xC00}, 0x3FF0'0000'0000'0002},        // one and a half: to even
                          Case{{true, 0, top | 0x401}, 0xBFF0'0000'0000'0001},         // just past half
                          Case{{false, 1024, top}, 0x7FF0'0000'0000'0000},             // too large
                          Case{{false, -1075, top | 1}, 0x0000'0000'0000'0001}}) {     // just past half the smallest
        // clang-format on
        EXPECT_EQ(bits_of(bmi::extended::to_double(c.x)), c.bits) << c.x;
    }
}

TEST(Extended, MultipliesWithOneRounding)
{
    // clang-format off
    struct Case { Extended a, b, product; };
    for (const Case& c : {
             Case{{false, 0, top}, {false, 0, top}, {false, 0, top}},                                  // 1 * 1
             Case{{false, 0, 0xC000'0000'0000'0000}, {true, 0, 0xC000'0000'0000'0000},
                  {true, 1, 0x9000'0000'0000'0000}},                                                   // 1.5 * -1.5
             // (1 + 2^-63) * 1.5 = 1.5 + 2^-63 + 2^-64, a tie, rounds to even: 1.5 + 2^-62
             Case{{false, 0, top | 1}, {false, 0, 0xC000'0000'0000'0000}, {false, 0, 0xC000'0000'0000'0002}},
             // (1 + 2^-52) * (2 - 2^-51) = 2 - 2^-103: rounding carries into the exponent
             Case{{false, 0, 0x8000'0000'0000'0800}, {false, 0, 0xFFFF'FFFF'FFFF'F000}, {false, 1, top}}}) {
        // clang-format on
        expect_same(bmi::extended::multiply(c.a, c.b), c.product);
    }
}

TEST(Extended, DividesWithOneRounding)
{
    // clang-format off
    struct Case { Extended a, b, quotient; };
    for (const Case& c : {
             Case{{false, 0, 0xC000'0000'0000'0000}, {false, 0, top}, {false, 0, 0xC000'0000'0000'0000}},  // 1.5 / 1
             Case{{false, 0, top}, {true, 1, 0xC000'0000'0000'0000}, {true, -2, 0xAAAA'AAAA'AAAA'AAAB}},     // 1 / -3
             // The bits after the 64 kept ones are exactly one half, and the
             // division leaves a remainder: past the half, so up, not to even.
             Case{{false, 0, 0x9B72'5109'580D'8DC7}, {false, 0, 0xF1E0'C07E'9E11'5E4B},
                  {false, -1, 0xA485'B5FE'58D0'024F}}}) {
        // clang-format on
        expect_same(bmi::extended::divide(c.a, c.b), c.quotient);
    }
}

}  // namespace
