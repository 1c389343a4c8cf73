// The rule on known measurements: exact thresholds, the precision of each
// step, the special values, and the verdict boundaries.

#include "bits.hpp"
#include "body_mass_index.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

using bmi::body_mass_index;
using bmi::classify_index;
using bmi::Verdict;
using bmi::testing::bits_of;
using bmi::testing::describe;
using bmi::testing::from_bits;

constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// One row of the tables below: a weight in kilograms, a height in centimetres, and the exact
// double the rule must return for them.
struct IndexCase {
    double weight;
    double height;
    double index;
};

// Compares bit patterns rather than values, so a result one unit off in the last place fails, and
// so does 0 where -0.0 is wanted, which == would let through.
void expect_index(const IndexCase& c)
{
    EXPECT_EQ(bits_of(body_mass_index(c.weight, c.height)), bits_of(c.index))
        << c.weight << " kg, " << c.height << " cm: got " << describe(body_mass_index(c.weight, c.height)) << ", want "
        << describe(c.index);
}

TEST(BodyMassIndex, KnownMeasurements)
{
    for (const IndexCase& c : {
             // The index is weight * 10^4 / height^2 with the height in centimetres: 512000 /
             // 25600 = 20 here, and 511900 / 25600 = 19.99609375 in the next row. Squaring drops
             // the height's sign, so -170 gives the same index as 170, while a negative weight
             // makes the index negative.
             IndexCase{51.2, 160, 20},
             IndexCase{51.19, 160, 19.99609375},
             IndexCase{61.44, 160, 24},
             IndexCase{66.56, 160, 26},
             IndexCase{45, 150, 20},
             IndexCase{57.8, 170, 20},
             IndexCase{69.36, 170, 24},
             IndexCase{75.14, 170, 26},
             IndexCase{60, 170, 20.761245674740483},
             IndexCase{60, -170, 20.761245674740483},
             IndexCase{-60, 170, -20.761245674740483},
         }) {
        expect_index(c);
    }
}

// Where a computation wholly in doubles differs in the last bit, and for
// these pairs in the verdict too: the steps must keep 64 bits.
TEST(BodyMassIndex, StepsKeepSixtyFourBits)
{
    for (const IndexCase& c : {
             // Exactly on a threshold in decimal: 456020 / 151^2 = 456020 / 22801 = 20. The fourth
             // row guards the other side: its index is the last double below 24, and rounding it
             // up would turn normal into overweight.
             IndexCase{45.602, 151, 20},       // doubles alone: just under 20
             IndexCase{54.288384, 150.4, 24},  // doubles alone: just under 24
             IndexCase{from_bits(0x404D'49FC'C187'1E6C), 150.1, 26},
             IndexCase{from_bits(0x404B'3768'1669'CECF), 150.6, from_bits(0x4037'FFFF'FFFF'FFFF)},
             IndexCase{30.05, 170, from_bits(0x4024'CBBC'AD9E'8F81)},
             IndexCase{30.1, 170, from_bits(0x4024'D498'5C1F'E3A8)},
         }) {
        expect_index(c);
    }
}

TEST(BodyMassIndex, SpecialValuesFollowFloatingPointArithmetic)
{
    const double max = std::numeric_limits<double>::max();
    const double min_subnormal = std::numeric_limits<double>::denorm_min();
    // Intermediate results may leave the range of a double although the index does not: max * 10^4
    // overflows, yet at 100 cm the division by 10^4 brings back max. At the small end the index is
    // rounded once, to a whole number of smallest subnormals: 10^4 / 141^2 is about 0.503 and
    // gives one, 10^4 / 200^2 = 0.25 gives zero.
    for (const IndexCase& c : {
             IndexCase{0, 170, 0},
             IndexCase{-0.0, 170, -0.0},
             IndexCase{0, -170, 0},
             IndexCase{infinity, 170, infinity},
             IndexCase{-infinity, 170, -infinity},
             IndexCase{infinity, 0, infinity},  // infinity / 0 is infinity
             IndexCase{-infinity, -0.0, -infinity},
             IndexCase{60, infinity, 0},
             IndexCase{-60, -infinity, -0.0},
             IndexCase{0, infinity, 0},
             IndexCase{max, max, 0x1.3880000000001p-1011},  // about 10^4 / max, past the rounded square
             IndexCase{1e-300, 1e300, 0},
             IndexCase{from_bits(8000), 1, from_bits(80'000'000)},  // subnormal in, subnormal out, exact
             IndexCase{min_subnormal, 100, min_subnormal},
             IndexCase{min_subnormal, 200, 0},              // a quarter of the smallest subnormal
             IndexCase{min_subnormal, 141, min_subnormal},  // just over half: rounds up
             IndexCase{1e300, 1e150, 1e4},
             IndexCase{max, 1e2, max},
         }) {
        expect_index(c);
    }
}

TEST(BodyMassIndex, MeasurementsWithoutIndexGiveTheOneNaN)
{
    const double max = std::numeric_limits<double>::max();
    struct Pair {
        double weight, height;
    };
    // Besides NaN operands, 0 / 0 and infinity / infinity, this covers finite weights whose index
    // would be infinite, by a zero height or by overflow: max at 99.99 cm is just too large. An
    // infinite weight over a zero height is not among them; it keeps its infinity in the test
    // above.
    for (const Pair& p :
         {Pair{60, 0}, Pair{60, -0.0}, Pair{-60, 0}, Pair{1e-320, 0}, Pair{0, 0}, Pair{-0.0, -0.0},
          Pair{infinity, infinity}, Pair{-infinity, infinity}, Pair{1e300, 1e-300}, Pair{-1e300, 1e-300}, Pair{max, 1},
          Pair{max, 99.99}, Pair{nan, 170}, Pair{60, nan}, Pair{nan, 0}, Pair{-nan, infinity}}) {
        // The bits are compared because a NaN never equals itself; this also pins the sign and
        // payload, even for a negated NaN operand.
        EXPECT_EQ(bits_of(body_mass_index(p.weight, p.height)), bits_of(bmi::no_index))
            << p.weight << " kg, " << p.height << " cm";
    }
}

TEST(ClassifyIndex, EachThresholdBelongsToTheHigherCategory)
{
    struct Case {
        double index;
        Verdict verdict;
    };
    // std::nextafter towards 0 gives the largest double below each threshold, so a row pair such
    // as that value and 20 leaves no double between them untested.
    for (const Case& c : {Case{-infinity, Verdict::thin}, Case{-0.0, Verdict::thin},
                          Case{std::numeric_limits<double>::denorm_min(), Verdict::thin},
                          Case{std::nextafter(20.0, 0.0), Verdict::thin}, Case{20, Verdict::normal},
                          Case{std::nextafter(24.0, 0.0), Verdict::normal}, Case{24, Verdict::overweight},
                          Case{std::nextafter(26.0, 0.0), Verdict::overweight}, Case{26, Verdict::obese},
                          Case{1e308, Verdict::obese}, Case{infinity, Verdict::obese}}) {
        EXPECT_EQ(classify_index(c.index), c.verdict) << describe(c.index);
    }
}

}  // namespace
