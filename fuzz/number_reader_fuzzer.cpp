// The number reader on arbitrary bytes: it must find a number exactly where
// the model of the syntax does, take exactly the bytes the model takes, and
// give bit for bit the double strtod gives for the accepted text. It reads
// each input through every path of the runs of white space and digits that
// the build has and the processor can take (src/byte_run_paths.hpp), each
// with all of the input at hand, in long blocks and in short ones; through
// ByteRuns, as the program reads; and once one byte at a time, where no
// path is used.

#include "bits.hpp"
#include "byte_run_paths.hpp"
#include "byte_runs.hpp"
#include "decimal_number.hpp"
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
#include <vector>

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

// The runs of one path of the list, as the scanner takes runs: a type whose
// functions are the path's, for the reading under way.
struct ListedRuns {
    static inline const bmi::ByteRunPath* path = nullptr;

    static std::size_t spaces(const unsigned char* bytes, std::size_t size) { return path->spaces(bytes, size); }
    static std::size_t digits(const unsigned char* bytes, std::size_t size) { return path->digits(bytes, size); }
    static std::size_t zeros(const unsigned char* bytes, std::size_t size) { return path->zeros(bytes, size); }
};

// How the bytes come to the scanner: as a block of this many at a time (as
// StringSource takes it), through the runs of a path of the list, or of
// ByteRuns where there is none.
struct Reading {
    std::string way;  // as failures name it
    std::size_t block;
    const bmi::ByteRunPath* path;
};

// Long blocks hold whole steps of the path's long loop and a part of one at
// their end, and, odd, put their edges at every place within a step across
// the blocks; short blocks, shorter than any path's step, put them at every
// place in a number.
constexpr std::size_t all_at_hand = std::numeric_limits<std::size_t>::max();
constexpr std::size_t short_block = 13;

std::size_t long_block(const bmi::ByteRunPath& path)
{
    return 2 * path.step + 7;
}

std::vector<Reading> all_readings()
{
    std::vector<Reading> readings;
    for (const bmi::ByteRunPath& path : bmi::byte_run_paths()) {
        if (!path.missing().empty()) {
            continue;  // this processor cannot take it
        }
        const std::string name(path.name);
        readings.push_back({" (all at hand, " + name + ")", all_at_hand, &path});
        for (const std::size_t block : {long_block(path), short_block}) {
            readings.push_back({" (in blocks of " + std::to_string(block) + ", " + name + ")", block, &path});
        }
    }
    readings.push_back({" (all at hand, ByteRuns)", all_at_hand, nullptr});
    // With no bytes at hand no runs are looked for, so any path stands for all.
    readings.push_back({" (one byte at a time)", 0, nullptr});
    return readings;
}

const std::vector<Reading> readings = all_readings();

std::optional<bmi::DecimalNumber> scan(bmi::testing::StringSource& source, const Reading& reading)
{
    if (reading.path == nullptr) {
        return bmi::scan_decimal<bmi::ByteRuns>(source);
    }
    ListedRuns::path = reading.path;
    return bmi::scan_decimal<ListedRuns>(source);
}

void check_reading(std::string_view text, const bmi::fuzzing::ModelScan& expected, const Reading& reading)
{
    const std::string& way = reading.way;
    bmi::testing::StringSource source{text, 0, reading.block};
    const std::optional<bmi::DecimalNumber> number = scan(source, reading);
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
