// Writes the golden index vectors: measurements with the index that the x87
// floating-point unit computes for them, so that every platform can check its
// bits without that hardware. Run only where long double is the x87 80-bit
// format:
//
//   generate_golden_vectors > tests/data/golden_index_vectors.txt
//
// Each line: weight, height and index as the 16 hexadecimal digits of their
// doubles, then the verdict: t(hin), n(ormal), o(verweight), b (obese), or
// - where the measurements have no index (its bits are then 7ff8000000000000).
// The pairs come from a fixed generator, so the file is the same every time.

#include "any_magnitude.hpp"
#include "binary64.hpp"
#include "x87_index.hpp"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {

// SplitMix64: small, fixed and fully specified, so the pairs never change.
struct Random {
    std::uint64_t state;

    std::uint64_t operator()()
    {
        std::uint64_t z = (state += 0x9E37'79B9'7F4A'7C15);
        z = (z ^ (z >> 30)) * 0xBF58'476D'1CE4'E5B9;
        z = (z ^ (z >> 27)) * 0x94D0'49BB'1331'11EB;
        return z ^ (z >> 31);
    }

    int below(int n) { return static_cast<int>((*this)() % static_cast<std::uint64_t>(n)); }
};

double from_bits(std::uint64_t bits)
{
    return std::bit_cast<double>(bits);
}

// The double with these bits, its NaNs made quiet: on 32-bit x86 a signalling
// NaN is made quiet as soon as it passes through the floating-point unit, and
// the file must not depend on where it was written.
double quiet(std::uint64_t bits)
{
    namespace binary64 = bmi::binary64;
    if ((bits & binary64::exponent_mask) == binary64::exponent_mask && (bits & binary64::fraction_mask) != 0) {
        bits |= binary64::quiet_bit;
    }
    return from_bits(bits);
}

// whole / 10^decimals, correctly rounded. Made by strtod rather than by a
// division, which on 32-bit x86 could round twice and change the vectors.
double decimal(int whole, int decimals)
{
    char text[32];
    std::snprintf(text, sizeof text, "%de-%d", whole, decimals);
    return std::strtod(text, nullptr);
}

// (1 + k / 2^20) * 2^exponent for a random k: exact everywhere.
double power_of_two_times(Random& random, int exponent)
{
    return std::ldexp(1.0 + random.below(1 << 20) / double(1 << 20), exponent);
}

void write_pair(double weight, double height)
{
    const double index = bmi::testing::x87_index(weight, height);
    const std::uint64_t index_bits = std::bit_cast<std::uint64_t>(index);
    char verdict = '-';
    if (!std::isnan(index)) {
        verdict = index < 20 ? 't' : index < 24 ? 'n' : index < 26 ? 'o' : 'b';
    }
    std::printf("%016llx %016llx %016llx %c\n", static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(weight)),
                static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(height)),
                static_cast<unsigned long long>(index_bits), verdict);
}

}  // namespace

int main()
{
    if (!bmi::testing::has_x87_long_double) {
        std::fputs("generate_golden_vectors: long double is not the x87 80-bit format here\n", stderr);
        return 77;  // "skipped", to CTest
    }
    // Function arguments are evaluated in no fixed order (GCC goes right to
    // left, Clang left to right), so each draw is a statement of its own, the
    // height first as the vectors were first written.
    Random random{0x676F'6C64'656E};

    // Measurements as people type them: 10 g and 1 mm steps.
    for (int i = 0; i < 12'000; ++i) {
        const double height = decimal(400 + random.below(2'100), 1);
        const double weight = decimal(200 + random.below(29'800), 2);
        write_pair(weight, height);
    }
    // Within a few ulps of each threshold.
    for (const long double threshold : {20.0L, 24.0L, 26.0L}) {
        for (int i = 0; i < 800; ++i) {
            const double height = decimal(1'000 + random.below(1'500), 1);
            double weight = static_cast<double>(threshold * height * height / 10000.0L);
            for (int step = 0; step < 3; ++step) {
                weight = std::nextafter(weight, 0.0);
            }
            for (int step = 0; step < 7; ++step) {
                write_pair(weight, height);
                weight = std::nextafter(weight, 1e300);
            }
        }
    }
    // Every magnitude, subnormal to huge, both signs; and raw bit patterns.
    for (int i = 0; i < 6'000; ++i) {
        const double height = bmi::testing::any_magnitude(random);
        const double weight = bmi::testing::any_magnitude(random);
        write_pair(weight, height);
    }
    for (int i = 0; i < 2'000; ++i) {
        const double height = quiet(random());
        const double weight = quiet(random());
        write_pair(weight, height);
    }
    // Where the quotient overflows or underflows.
    for (int i = 0; i < 1'500; ++i) {
        const double small_height = power_of_two_times(random, -random.below(150));
        const double large_weight = power_of_two_times(random, 800 + random.below(224));
        write_pair(large_weight, small_height);
        const double large_height = power_of_two_times(random, random.below(150));
        const double small_weight = power_of_two_times(random, -800 - random.below(274));
        write_pair(small_weight, large_height);
    }
    // Special values against each other and against ordinary ones.
    const double inf = std::numeric_limits<double>::infinity();
    // clang-format off
    const std::vector<double> specials{0.0, -0.0, inf, -inf, std::numeric_limits<double>::quiet_NaN(),
                                       std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
                                       std::numeric_limits<double>::denorm_min(),
                                       -std::numeric_limits<double>::denorm_min(),
                                       1.0, -1.0, 60.0, 170.0, -170.0, 1e-300, 1e300};
    // clang-format on
    for (const double weight : specials) {
        for (const double height : specials) {
            write_pair(weight, height);
        }
    }
    return 0;
}
