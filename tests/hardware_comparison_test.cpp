// The index against the x87 floating-point unit, which computes each step in
// a 64-bit significand natively. Runs only where long double is that format.

#include "any_magnitude.hpp"
#include "bits.hpp"
#include "body_mass_index.hpp"
#include "x87_index.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <vector>

namespace {

using bmi::testing::any_magnitude;
using bmi::testing::bits_of;
using bmi::testing::describe;
using bmi::testing::from_bits;
using bmi::testing::has_x87_long_double;
using bmi::testing::x87_index;

// GoogleTest builds a new fixture for each test, so the generator restarts from its seed and the
// counts from zero every time.
class HardwareComparison : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!has_x87_long_double) {
            GTEST_SKIP() << "long double is not the x87 80-bit format here";
        }
    }

    void TearDown() override
    {
        // TearDown runs after a skipped test too; nothing was compared then, so nothing is
        // printed.
        if (compared_ > 0) {
            std::printf("[ compared ] %ld pairs, %ld differed\n", compared_, differed_);
            RecordProperty("pairs", static_cast<int>(compared_));
        }
    }

    void compare(double weight, double height)
    {
        ++compared_;
        const double ours = bmi::body_mass_index(weight, height);
        const double hardware = x87_index(weight, height);
        // Compared as bits because == would call 0.0 and -0.0 equal, and a NaN different from
        // itself.
        if (bits_of(ours) != bits_of(hardware)) {
            ++differed_;
            if (differed_ <= 10) {
                ADD_FAILURE() << describe(weight) << " kg, " << describe(height) << " cm: ours " << describe(ours)
                              << ", hardware " << describe(hardware);
            }
        }
    }

    // The fixed seed makes a run repeatable, but adding or removing a draw changes every later
    // pair in the same test.
    std::mt19937_64 random_{20261220};
    long compared_ = 0;
    long differed_ = 0;
};

TEST_F(HardwareComparison, RandomBitPatterns)
{
    for (int i = 0; i < 400'000; ++i) {
        compare(from_bits(random_()), from_bits(random_()));
    }
}

TEST_F(HardwareComparison, AllMagnitudes)
{
    for (int i = 0; i < 400'000; ++i) {
        compare(any_magnitude(random_), any_magnitude(random_));
    }
    // Ratios near the ends of the range, where the quotient overflows or underflows.
    for (int i = 0; i < 100'000; ++i) {
        // The weight lies from 2^800 to just under 2^1024 and so stays finite, and the height from
        // just under 2 down to 2^-149. Dividing by the square of a small height takes the quotient
        // past the largest double.
        const double weight =
            std::ldexp(1.0 + static_cast<double>(random_() % 1'000'000) / 1e6, static_cast<int>(random_() % 224) + 800);
        const double height =
            std::ldexp(1.0 + static_cast<double>(random_() % 1'000'000) / 1e6, -static_cast<int>(random_() % 150));
        compare(weight, height);
        // The reciprocals turn the same pair round: a tiny weight over a large height, for the
        // underflowing end.
        compare(1.0 / weight, 1.0 / height);
    }
}

TEST_F(HardwareComparison, RealisticMeasurements)
{
    // Weights to 10 g from 2 kg to 300 kg, heights to 1 mm from 40 cm to 250 cm.
    for (int i = 0; i < 600'000; ++i) {
        // The remainder is at most 29'799, so the weights run from 2.00 to 299.99. Dividing a
        // whole number by 100 gives the double nearest to the two-place decimal.
        const double weight = static_cast<double>(200 + random_() % 29'800) / 100;
        const double height = static_cast<double>(400 + random_() % 2'100) / 10;
        compare(weight, height);
    }
}

TEST_F(HardwareComparison, PairsWithinUlpsOfEachThreshold)
{
    for (const long double threshold : {20.0L, 24.0L, 26.0L}) {
        for (int i = 0; i < 40'000; ++i) {
            // Any height, and the weight whose index is nearest the threshold.
            const double height = i % 2 == 0 ? static_cast<double>(400 + random_() % 2'100) / 10
                                             : std::ldexp(1.0 + static_cast<double>(random_() % (1 << 20)) / (1 << 20),
                                                          static_cast<int>(random_() % 16));
            // Solves the index formula for the weight: for threshold 24 and a height of 160, 24 *
            // 160 * 160 / 10000 = 61.44. The arithmetic is in long double, with one last rounding
            // to a double.
            double weight = static_cast<double>(threshold * height * height / 10000.0L);
            // Four steps down and then nine comparisons, each followed by a step up, cover the
            // weights from four ulps below the computed one to four above it.
            for (int step = 0; step < 4; ++step) {
                weight = std::nextafter(weight, 0.0);
            }
            for (int step = 0; step < 9; ++step) {
                compare(weight, height);
                // 1e300 only gives the direction; it is far above any weight reached here.
                weight = std::nextafter(weight, 1e300);
            }
        }
    }
}

TEST_F(HardwareComparison, SpecialValuesInEveryCombination)
{
    // max is the largest finite double, min the smallest normal one and denorm_min the smallest
    // subnormal. The two bit patterns in the list add the largest subnormal and a NaN whose quiet
    // bit is clear.
    const double max = std::numeric_limits<double>::max();
    const double min = std::numeric_limits<double>::min();
    const double tiny = std::numeric_limits<double>::denorm_min();
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // clang-format off
    const std::vector<double> values{0.0,  -0.0, inf,  -inf, nan,   -nan, max,  -max, min, -min,
                                     tiny, -tiny, 1.0, -1.0, 170.0, 60.0, 1e-300, 1e300,
                                     from_bits(0x000F'FFFF'FFFF'FFFF), from_bits(0x7FF0'0000'0000'0001)};
    // clang-format on
    for (const double weight : values) {
        // Every value is used as weight and as height, itself included, so 20 values make 400
        // pairs, among them 0/0 and infinity over infinity.
        for (const double height : values) {
            compare(weight, height);
        }
    }
}

}  // namespace
