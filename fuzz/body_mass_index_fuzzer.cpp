// The arithmetic on arbitrary pairs of bit patterns: the index bit for bit as
// the x87 unit computes it, and the verdict the thresholds give for it.

#include "bits.hpp"
#include "body_mass_index.hpp"
#include "fuzz_failure.hpp"
#include "verdict_by_thresholds.hpp"
#include "x87_index.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

static_assert(bmi::testing::has_x87_long_double, "the oracle is the x87 unit; fuzz this target on x86");

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Two doubles from the first 16 bytes; a shorter input is padded with zeros.
    unsigned char bytes[16] = {};
    if (size > 0) {
        std::memcpy(bytes, data, size < sizeof bytes ? size : sizeof bytes);
    }
    double weight = 0;
    double height = 0;
    std::memcpy(&weight, bytes, sizeof weight);
    std::memcpy(&height, bytes + sizeof weight, sizeof height);

    using bmi::testing::describe;
    const double ours = bmi::body_mass_index(weight, height);
    const double hardware = bmi::testing::x87_index(weight, height);
    if (bmi::testing::bits_of(ours) != bmi::testing::bits_of(hardware)) {
        bmi::fuzzing::fail(describe(weight) + " kg, " + describe(height) + " cm: index " + describe(ours) +
                           ", hardware " + describe(hardware));
    }
    // No verdict is ever given for the measurements without an index.
    if (!std::isnan(hardware) && bmi::classify_index(ours) != bmi::fuzzing::verdict_by_thresholds(hardware)) {
        bmi::fuzzing::fail("index " + describe(ours) + ": verdict " +
                           std::to_string(static_cast<int>(bmi::classify_index(ours))) + ", expected " +
                           std::to_string(static_cast<int>(bmi::fuzzing::verdict_by_thresholds(hardware))));
    }
    return 0;
}
