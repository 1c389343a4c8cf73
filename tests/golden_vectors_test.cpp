// The index and verdict bit for bit against vectors the x87 hardware
// computed (tools/generate_golden_vectors.cpp): the same check on every
// platform, whatever its long double.

#include "bits.hpp"
#include "body_mass_index.hpp"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

using bmi::testing::bits_of;
using bmi::testing::describe;
using bmi::testing::from_bits;

char verdict_letter(bmi::Verdict verdict)
{
    switch (verdict) {
    case bmi::Verdict::thin:
        return 't';
    case bmi::Verdict::normal:
        return 'n';
    case bmi::Verdict::overweight:
        return 'o';
    case bmi::Verdict::obese:
        return 'b';
    }
    return '?';
}

TEST(GoldenVectors, IndexAndVerdictMatchTheHardwareBitForBit)
{
    std::ifstream file(BMI_CHECK_GOLDEN_VECTORS);
    ASSERT_TRUE(file) << "cannot open " << BMI_CHECK_GOLDEN_VECTORS;
    long vectors = 0;
    long differed = 0;
    std::string line;
    while (std::getline(file, line)) {
        std::uint64_t weight = 0;
        std::uint64_t height = 0;
        std::uint64_t expected = 0;
        char letter = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "%" SCNx64 " %" SCNx64 " %" SCNx64 " %c", &weight, &height, &expected,
                              &letter),
                  4)
            << line;
        ++vectors;
        const double index = bmi::body_mass_index(from_bits(weight), from_bits(height));
        const char verdict = std::isnan(index) ? '-' : verdict_letter(bmi::classify_index(index));
        if ((bits_of(index) != expected || verdict != letter) && ++differed <= 10) {
            ADD_FAILURE() << describe(from_bits(weight)) << " kg, " << describe(from_bits(height)) << " cm: index "
                          << describe(index) << " '" << verdict << "', want " << describe(from_bits(expected))
                          << " '" << letter << "'";
        }
    }
    std::printf("[ golden ] %ld vectors, %ld differed\n", vectors, differed);
    EXPECT_GT(vectors, 40'000);
    EXPECT_EQ(differed, 0);
}

}  // namespace
