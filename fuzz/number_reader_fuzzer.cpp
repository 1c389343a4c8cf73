// The number reader on arbitrary bytes: it must find a number exactly where
// the model of the syntax does, take exactly the bytes the model takes, and
// give bit for bit the double strtod gives for the accepted text. It reads
// each input three ways: all of it at hand with the build's runs of white
// space and digits, in small blocks with the portable runs, and one byte at
// a time.

#include "bits.hpp"
#include "byte_runs.hpp"
#include "byte_runs_portable.hpp"
#include "decimal_scanner.hpp"
#include "decimal_to_double.hpp"
#include "fuzz_failure.hpp"
#include "number_syntax_model.hpp"
#include "string_source.hpp"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace {

using bmi::fuzzing::fail;

// What the converter relies on: significant digits only, the first non-zero,
// the dropped-digit flag only once the record is full, and a zero as no digits
// with exponent 0.
void check_record(const bmi::DecimalNumber& number)
{
    if (number.digit_count < 0 || number.digit_count > bmi::max_significant_digits) {
        fail("digit count " + std::to_string(number.digit_count));
    }
    for (int i = 0; i < number.digit_count; ++i) {
        if (number.digits[static_cast<std::size_t>(i)] > 9) {
            fail("digit " + std::to_string(i) + " is " + std::to_string(number.digits[static_cast<std::size_t>(i)]));
        }
    }
    if (number.digit_count > 0 && number.digits[0] == 0) {
        fail("leading zero kept");
    }
    if (number.digits_dropped && number.digit_count < bmi::max_significant_digits) {
        fail("digits dropped with room left");
    }
    if (number.digit_count == 0 && (number.exponent != 0 || number.digits_dropped)) {
        fail("a zero with exponent " + std::to_string(number.exponent));
    }
}

using Scanner = std::optional<bmi::DecimalNumber> (*)(bmi::testing::StringSource&);

struct Reading {
    const char* name;
    std::size_t block;  // as StringSource takes it
    Scanner scan_decimal;
};

// Blocks of 13 bytes end at every place in a number across the inputs.
const Reading readings[] = {
    {"all at hand", std::numeric_limits<std::size_t>::max(),
     bmi::scan_decimal<bmi::ByteRuns, bmi::testing::StringSource>},
    {"in blocks of 13, portable runs", 13, bmi::scan_decimal<bmi::PortableByteRuns, bmi::testing::StringSource>},
    {"one byte at a time", 0, bmi::scan_decimal<bmi::ByteRuns, bmi::testing::StringSource>},
};

void check_reading(std::string_view text, const bmi::fuzzing::ModelScan& expected, const Reading& reading)
{
    const std::string way = std::string(" (") + reading.name + ")";
    bmi::testing::StringSource source{text, 0, reading.block};
    const std::optional<bmi::DecimalNumber> number = reading.scan_decimal(source);
    if (number.has_value() != expected.found) {
        fail(std::string("the reader finds ") + (number ? "a number" : "none") + ", the model " +
             (expected.found ? "one" : "none") + way);
    }
    if (source.position != expected.consumed) {
        fail("the reader takes " + std::to_string(source.position) + " bytes, the model " +
             std::to_string(expected.consumed) + way);
    }
    if (!number) {
        return;
    }

    check_record(*number);
    const std::optional<double> reference = bmi::fuzzing::strtod_whole(expected.number);
    if (!reference) {
        fail("strtod does not take all of \"" + std::string(expected.number) + "\"");
    }
    const double value = bmi::decimal_to_double(*number);
    if (bmi::testing::bits_of(value) != bmi::testing::bits_of(*reference)) {
        fail("read " + bmi::testing::describe(value) + ", strtod " + bmi::testing::describe(*reference) + way);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const bmi::fuzzing::ModelScan expected = bmi::fuzzing::model_scan(text);
    for (const Reading& reading : readings) {
        check_reading(text, expected, reading);
    }
    return 0;
}
