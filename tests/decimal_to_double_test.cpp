// Conversion to the nearest double, against reference data from other
// parsers' test suites and against the C library's strtod.

#include "binary64.hpp"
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
#include <vector>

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

// A decimal integer in limbs of nine digits, the lowest first: just enough
// arithmetic to write a double's halfway points out exactly, independently of
// the code under test and of the platform's long double.
using DecimalDigits = std::vector<std::uint32_t>;
constexpr std::uint32_t limb_base = 1'000'000'000;

void multiply_in_place(DecimalDigits& number, std::uint32_t factor)
{
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : number) {
        const std::uint64_t product = std::uint64_t{limb} * factor + carry;
        limb = static_cast<std::uint32_t>(product % limb_base);
        carry = product / limb_base;
    }
    for (; carry != 0; carry /= limb_base) {
        number.push_back(static_cast<std::uint32_t>(carry % limb_base));
    }
}

// number * base^count, in factors that keep each limb's product in 64 bits.
void multiply_by_power_in_place(DecimalDigits& number, std::uint32_t base, int count)
{
    for (; count > 0; --count) {
        std::uint32_t factor = base;
        for (; count > 1 && factor <= (std::uint32_t{1} << 31) / base; --count) {
            factor *= base;
        }
        multiply_in_place(number, factor);
    }
}

// `odd` * 2^exponent written exactly, as "d.ddd...e+x": the exponent's power
// of two is a power of ten over a power of five where it is negative.
std::string exact_decimal(std::uint64_t odd, int exponent)
{
    DecimalDigits number;
    for (; odd != 0; odd /= limb_base) {
        number.push_back(static_cast<std::uint32_t>(odd % limb_base));
    }
    int decimal_exponent = 0;
    if (exponent >= 0) {
        multiply_by_power_in_place(number, 2, exponent);
    } else {
        multiply_by_power_in_place(number, 5, -exponent);
        decimal_exponent = exponent;
    }
    std::string digits = std::to_string(number.back());
    for (auto limb = number.rbegin() + 1; limb != number.rend(); ++limb) {
        const std::string nine = std::to_string(*limb);
        digits.append(9 - nine.size(), '0') += nine;
    }
    decimal_exponent += static_cast<int>(digits.size()) - 1;
    return digits.substr(0, 1) + "." + digits.substr(1) + "e" + std::to_string(decimal_exponent);
}

// The exact decimal value halfway between the finite non-negative `low` and
// the next double up.
std::string halfway_above(double low)
{
    const bmi::binary64::Fields fields = bmi::binary64::unpack(low);
    const bool normal = fields.biased_exponent != 0;
    const std::uint64_t significand = fields.fraction | (normal ? std::uint64_t{1} << bmi::binary64::fraction_bits : 0);
    // low = significand * 2^exponent, and the halfway point (2 * significand + 1) * 2^(exponent - 1).
    const int exponent =
        (normal ? fields.biased_exponent : 1) - bmi::binary64::exponent_bias - bmi::binary64::fraction_bits;
    return exact_decimal(2 * significand + 1, exponent - 1);
}

// The significand "d.ddd" less one unit in its last place, which is not its
// only digit: its trailing zeros become nines, and the digit before them one less.
std::string one_unit_less(std::string significand)
{
    std::size_t last = significand.size() - 1;
    for (; significand[last] == '0' || significand[last] == '.'; --last) {
        if (significand[last] == '0') {
            significand[last] = '9';
        }
    }
    --significand[last];
    return significand;
}

TEST(DecimalToDouble, HalfwayPointsAreWrittenExactly)
{
    // The helper above against halfway points worked out by hand: between
    // 1 and the next double, above 2^53, above 0 (2^-1075) and above the
    // largest double (2^1024 - 2^970).
    EXPECT_EQ(halfway_above(1.0), "1.00000000000000011102230246251565404236316680908203125e0");
    EXPECT_EQ(halfway_above(9007199254740992.0), "9.007199254740993e15");
    const std::string smallest = halfway_above(0.0);
    EXPECT_EQ(smallest.substr(0, 30), "2.4703282292062327208828439643");
    EXPECT_EQ(smallest.substr(smallest.size() - 10), "28125e-324");
    EXPECT_EQ(smallest.size(), 758U);
    const std::string largest = halfway_above(std::numeric_limits<double>::max());
    EXPECT_EQ(largest.substr(0, 40), "1.79769313486231580793728971405303415079");
    EXPECT_EQ(largest.substr(largest.size() - 7), "792e308");
    EXPECT_EQ(largest.size(), 314U);
    // 10^23, the halfway point whose digits are a 1 and zeros.
    EXPECT_EQ(halfway_above(0x1.52d02c7e14af6p+76), "1.00000000000000000000000e23");
    EXPECT_EQ(one_unit_less("1.00"), "0.99");
    EXPECT_EQ(one_unit_less("2.5"), "2.4");
}

// Exactly halfway between two doubles, the rounding goes to the even one;
// anything past the halfway point, however far out, goes up, and anything
// short of it, however close, goes down.
TEST(DecimalToDouble, HalfwayPointsAndTheirNeighbours)
{
    std::mt19937_64 random{3};
    const int count = scaled(3'000);
    for (int i = 0; i < count; ++i) {
        const double low = std::abs(from_bits(random() >> (i % 3 == 0 ? 1 : 2)));
        const double high = std::nextafter(low, std::numeric_limits<double>::infinity());
        if (!std::isfinite(high)) {
            continue;
        }
        const double even = bmi::binary64::unpack(low).fraction % 2 == 0 ? low : high;
        const std::string exact = halfway_above(low);
        const std::size_t e = exact.find('e');
        const std::string digits = exact.substr(0, e);
        const std::string exponent = exact.substr(e);
        // A non-zero digit far out: just over halfway; one unit less there:
        // just under it.
        std::string above = digits;
        above.append(1000, '0').append("1").append(exponent);
        std::string below = digits;
        below = one_unit_less(below.append(1001, '0')).append(exponent);
        EXPECT_EQ(bits_of(read_whole(exact)), bits_of(even)) << exact;
        EXPECT_EQ(bits_of(read_whole(above)), bits_of(high)) << exact;
        EXPECT_EQ(bits_of(read_whole(below)), bits_of(low)) << exact;
        expect_like_strtod(exact);
        expect_like_strtod(above);
        expect_like_strtod(below);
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
