// The index and verdict bit for bit against vectors the x87 hardware
// computed (tools/generate_golden_vectors.cpp): the same check on every
// platform, whatever its long double.

#include "bits.hpp"
#include "body_mass_index.hpp"

#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace {

using bmi::testing::bits_of;
using bmi::testing::describe;
using bmi::testing::from_bits;

// Obese is 'b' because overweight already has 'o'. The '?' is reached only by a value outside the
// four enumerators.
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

// The three numbers are kept as the bit patterns of doubles, so that the sign of a zero and the
// payload of a NaN take part in the comparison.
struct Vector {
    std::uint64_t weight;
    std::uint64_t height;
    std::uint64_t index;
    char verdict;
};

// A line as the generator writes it: weight, height and index as exactly 16
// hexadecimal digits each, a space after each, then the verdict letter.
std::optional<Vector> parse_vector(std::string_view line)
{
    constexpr std::size_t field = 16 + 1;
    // Three fields of 17 characters and one letter make 52, so a line with a trailing carriage
    // return is refused as well.
    if (line.size() != 3 * field + 1) {
        return std::nullopt;
    }
    std::array<std::uint64_t, 3> bits{};
    for (std::size_t i = 0; i < bits.size(); ++i) {
        const char* first = line.data() + i * field;
        const std::from_chars_result result = std::from_chars(first, first + 16, bits[i], 16);
        // from_chars stops without an error at the first character that is no digit, so the end
        // pointer is checked too: "3FF " would otherwise pass as a short number.
        if (result.ec != std::errc{} || result.ptr != first + 16 || first[16] != ' ') {
            return std::nullopt;
        }
    }
    return Vector{bits[0], bits[1], bits[2], line.back()};
}

TEST(GoldenVectors, IndexAndVerdictMatchTheHardwareBitForBit)
{
    std::ifstream file(BMI_CHECK_GOLDEN_VECTORS);
    ASSERT_TRUE(file) << "cannot open " << BMI_CHECK_GOLDEN_VECTORS;
    long vectors = 0;
    long differed = 0;
    std::string line;
    while (std::getline(file, line)) {
        const std::optional<Vector> vector = parse_vector(line);
        ASSERT_TRUE(vector.has_value()) << line;
        const auto [weight, height, expected, letter] = *vector;
        ++vectors;
        const double index = bmi::body_mass_index(from_bits(weight), from_bits(height));
        // A NaN index has no category and is written as '-', so classify_index is never given one.
        const char verdict = std::isnan(index) ? '-' : verdict_letter(bmi::classify_index(index));
        // The count goes up only on a mismatch, since && skips it otherwise. The first ten are
        // reported in full, and the rest only counted.
        if ((bits_of(index) != expected || verdict != letter) && ++differed <= 10) {
            ADD_FAILURE() << describe(from_bits(weight)) << " kg, " << describe(from_bits(height)) << " cm: index "
                          << describe(index) << " '" << verdict << "', want " << describe(from_bits(expected)) << " '"
                          << letter << "'";
        }
    }
    std::printf("[ golden ] %ld vectors, %ld differed\n", vectors, differed);
    // Without a minimum, an empty or truncated file would pass with nothing compared.
    EXPECT_GT(vectors, 40'000);
    EXPECT_EQ(differed, 0);
}

}  // namespace
