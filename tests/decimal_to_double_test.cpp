// Conversion to the nearest double, against reference data from other
// parsers' test suites and against the C library's strtod.

#include "bits.hpp"
#include "decimal_number.hpp"
#include "decimal_scanner.hpp"
#include "decimal_to_double.hpp"
#include "string_source.hpp"
#include "test_scale.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <string_view>

namespace {

using bmi::testing::bits_of;
using bmi::testing::describe;
using bmi::testing::from_bits;
using bmi::testing::scaled;
using bmi::testing::StringSource;

// The double the whole of `text` reads as; a failure if it is not all one number.
double read_whole(const std::string& text)
{
    StringSource source{text};
    const std::optional<bmi::DecimalNumber> number = bmi::scan_decimal(source);
    EXPECT_TRUE(number.has_value()) << text.substr(0, 80);
    EXPECT_EQ(source.rest(), "") << text.substr(0, 80);
    return number ? bmi::decimal_to_double(*number) : 0;
}

void expect_like_strtod(const std::string& text)
{
    const double expected = std::strtod(text.c_str(), nullptr);
    const double value = read_whole(text);
    EXPECT_EQ(bits_of(value), bits_of(expected)) << text.substr(0, 200) << (text.size() > 200 ? "..." : "") << ": "
                                                 << describe(value) << ", strtod " << describe(expected);
}

TEST(DecimalToDouble, AgreesWithReferenceData)
{
    // The files of tests/data/decimal-to-double, each named so that a lost
    // one fails rather than shrinks the test.
    const std::filesystem::path folder = BMI_CHECK_DECIMAL_TO_DOUBLE_DATA;
    const char* const files[] = {"freetype-2-7.txt", "google-wuffs.txt", "lemire-fast-float.txt", "more-test-cases.txt",
                                 "tencent-rapidjson.txt"};
    long cases = 0;
    long failures = 0;
    for (const char* name : files) {
        std::ifstream file(folder / name);
        ASSERT_TRUE(file.is_open()) << "cannot read " << folder / name;
        std::string line;
        while (std::getline(file, line)) {
            const std::size_t space = line.find(' ');
            ASSERT_EQ(space, 16U) << name << ": " << line.substr(0, 80);
            const std::uint64_t expected = std::stoull(line.substr(0, 16), nullptr, 16);
            const std::string text = line.substr(17);
            const double value = read_whole(text);
            ++cases;
            if (bits_of(value) != expected && ++failures <= 10) {
                ADD_FAILURE() << name << ": " << text.substr(0, 200) << " reads as " << describe(value) << ", want "
                              << describe(from_bits(expected));
            }
        }
    }
    std::printf("[ reference ] %ld strings, %ld wrong\n", cases, failures);
    EXPECT_GT(cases, 20'000);
    EXPECT_EQ(failures, 0);
}

TEST(DecimalToDouble, AgreesWithStrtodOnShortestAndLongerForms)
{
    ASSERT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    std::mt19937_64 random{1};
    char text[64];
    const int count = scaled(200'000);
    for (int i = 0; i < count; ++i) {
        const double x = from_bits(random());
        if (!std::isfinite(x)) {
            continue;
        }
        std::snprintf(text, sizeof text, "%.*g", static_cast<int>(random() % 20) + 1, x);
        expect_like_strtod(text);
    }
}

TEST(DecimalToDouble, AgreesWithStrtodOnRandomDigitStrings)
{
    // Random digits, a random full stop and exponent, up to 1200 digits long,
    // across the range where rounding is hard: near overflow and in the subnormals.
    std::mt19937_64 random{2};
    const int count = scaled(20'000);
    for (int i = 0; i < count; ++i) {
        std::string text;
        const auto length = static_cast<std::size_t>(1 + random() % (i % 10 == 0 ? 1200 : 40));
        const auto point = static_cast<std::size_t>(random() % (length + 1));
        for (std::size_t j = 0; j < length; ++j) {
            if (j == point) {
                text += '.';
            }
            text += static_cast<char>('0' + random() % 10);
        }
        text += 'e' + std::to_string(static_cast<int>(random() % 720) - 360);
        expect_like_strtod(text);
    }
}

// Exactly halfway between two doubles, the rounding goes to the even one;
// anything past the halfway point, however far out, goes up. The halfway
// strings are the exact decimal values of long doubles, so this runs where
// long double has at least 64 significant bits (x87, and the 113 of aarch64).
TEST(DecimalToDouble, HalfwayPointsAndTheirNeighbours)
{
    if (std::numeric_limits<long double>::digits < 64) {
        GTEST_SKIP() << "long double cannot hold the halfway points here";
    }
    std::mt19937_64 random{3};
    static char text[2048];
    const int count = scaled(3'000);
    for (int i = 0; i < count; ++i) {
        const double low = std::abs(from_bits(random() >> (i % 3 == 0 ? 1 : 2)));
        const double high = std::nextafter(low, 1e308);
        if (!std::isfinite(high)) {
            continue;
        }
        const long double halfway = (static_cast<long double>(low) + high) / 2;
        std::snprintf(text, sizeof text, "%.800Le", halfway);
        std::string exact = text;
        // Trim the significand's trailing zeros, keeping the exponent.
        const std::size_t e = exact.find('e');
        std::string digits = exact.substr(0, e);
        while (digits.back() == '0') {
            digits.pop_back();
        }
        const std::string exponent = exact.substr(e);
        expect_like_strtod(digits + exponent);
        std::string above = digits;
        above.append(1000, '0') += '1';  // a non-zero digit far out: just over halfway
        expect_like_strtod(above + exponent);
        std::string below = digits;
        below.pop_back();  // drop the last significant digit: just under halfway
        expect_like_strtod(below + exponent);
    }
}

TEST(DecimalToDouble, AnIntegerJustAboveAHalfwayPointRoundsUp)
{
    // (2^53 + 1) * 2^200 lies halfway between 2^253 and the next double and
    // rounds to even; one more 2^j, however low, lies above it and rounds up.
    // j steps through every 32-bit word the integer is built of, below the
    // kept bits, so each word is seen to reach the rounding.
    struct Case {
        std::string_view text;
        int j;  // -1: the halfway point itself
        std::uint64_t bits;
    };
    // clang-format off
    for (const Case& c : {
             Case{"14474011154664526034884417385076264023620840424367673027135191783781976506368", -1, 0x4FC0'0000'0000'0000},
             Case{"14474011154664526034884417385076264023620840424367673027135191783781976506369", 0, 0x4FC0'0000'0000'0001},
             Case{"14474011154664526034884417385076264023620840424367673027135191783786271473664", 32, 0x4FC0'0000'0000'0001},
             Case{"14474011154664526034884417385076264023620840424367673027153638527855686057984", 64, 0x4FC0'0000'0000'0001},
             Case{"14474011154664526034884417385076264023620840424446901189649456121375520456704", 96, 0x4FC0'0000'0000'0001},
             Case{"14474011154664526034884417385076264023961122791288611490598566391213744717824", 128, 0x4FC0'0000'0000'0001},
             Case{"14474011154664526034884417386537765660951743342571357859851474803437909049344", 160, 0x4FC0'0000'0000'0001},
             Case{"14474011154664526041161519120462944787456629847575339443237547228246011019264", 192, 0x4FC0'0000'0000'0001},
         }) {
        // clang-format on
        const double value = read_whole(std::string(c.text));
        EXPECT_EQ(bits_of(value), c.bits) << "j = " << c.j << ": " << describe(value);
    }
}

// `text` with zeros after its last digit, to `digits` fraction digits in all.
std::string with_fraction_digits(std::string text, std::size_t digits)
{
    const std::size_t have = text.size() - text.find('.') - 1;
    return text.append(digits - have, '0');
}

TEST(DecimalToDouble, FractionsAtAndJustAboveAHalfwayPoint)
{
    // Just above a halfway point, the one sign that the value is not the
    // halfway point itself can be the last bit the conversion sees: the
    // remainder of its only division by a power of five, for 12 fraction
    // digits, or for 152 digits (the quotient then five words long) a bit in
    // the fifth word, which the alignment of the leading bits must keep.
    struct Case {
        std::string text;
        std::uint64_t bits;
    };
    // 10^8 + 2^-27 and 70 + 2^-47 are halfway points, exactly.
    const std::string seventy_halfway = "70.00000000000000710542735760100185871124267578125";
    // 70 + 2^-47 + 2^-121, just above the second.
    const std::string seventy_above =
        "70.0000000000000071054273576010018587116188339735131320025499956919111186169019729781670"
        "680068828005460090935230255126953125";
    // clang-format off
    for (const Case& c : {
             Case{"100000000.000000007450580596923828125", 0x4197'D784'0000'0000},  // to even
             Case{"100000000.000000007451", 0x4197'D784'0000'0001},
             Case{"100000000.00000000745", 0x4197'D784'0000'0000},
             Case{with_fraction_digits(seventy_halfway, 152), 0x4051'8000'0000'0000},  // to even
             Case{with_fraction_digits(seventy_above, 152), 0x4051'8000'0000'0001},
             Case{seventy_above, 0x4051'8000'0000'0001},
         }) {
        // clang-format on
        EXPECT_EQ(bits_of(read_whole(c.text)), c.bits) << c.text;
        expect_like_strtod(c.text);
    }
}

TEST(DecimalToDouble, LongTokensReadCorrectly)
{
    const std::string million_zeros(1'000'000, '0');
    EXPECT_EQ(read_whole("1" + million_zeros), std::numeric_limits<double>::infinity());
    EXPECT_EQ(read_whole("0." + million_zeros + "1"), 0.0);
    EXPECT_EQ(read_whole("1" + million_zeros + "e-1000000"), 1.0);
    EXPECT_EQ(read_whole("0." + million_zeros + "17e1000003"), 170.0);
    EXPECT_EQ(read_whole("6" + million_zeros + "." + million_zeros + "e-999999"), 60.0);
    // 1 + 2^-53 is halfway between 1 and the next double: alone it rounds to
    // even, with a 1 a million digits further out it rounds up.
    const std::string halfway = "1.00000000000000011102230246251565404236316680908203125";
    EXPECT_EQ(bits_of(read_whole(halfway)), bits_of(1.0));
    EXPECT_EQ(bits_of(read_whole(halfway + million_zeros + "1")), bits_of(std::nextafter(1.0, 2.0)));
    EXPECT_EQ(bits_of(read_whole(halfway + million_zeros)), bits_of(1.0));
}

}  // namespace
