// Scanning: which bytes form the number, and which stay for the next read.

#include "bits.hpp"
#include "decimal_number.hpp"
#include "decimal_scanner.hpp"
#include "decimal_to_double.hpp"
#include "string_source.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace {

using bmi::testing::bits_of;
using bmi::testing::describe;
using bmi::testing::StringSource;

constexpr double infinity = std::numeric_limits<double>::infinity();

struct ScanCase {
    std::string_view input;
    double value;
    std::string_view rest;
};

std::optional<double> scan(StringSource& source)
{
    const std::optional<bmi::DecimalNumber> number = bmi::scan_decimal(source);
    if (!number) {
        return std::nullopt;
    }
    return bmi::decimal_to_double(*number);
}

TEST(DecimalScanner, TakesTheLongestNumberAndLeavesTheRest)
{
    using namespace std::string_view_literals;
    for (const ScanCase& c : {
             ScanCase{"60", 60, ""},
             ScanCase{"60\n", 60, "\n"},
             ScanCase{" \t\n\v\f\r170", 170, ""},
             ScanCase{"\n\n\n  61.44\n\n160\n", 61.44, "\n\n160\n"},
             ScanCase{"60 170", 60, " 170"},
             ScanCase{"+5", 5, ""},
             ScanCase{"-5", -5, ""},
             ScanCase{"-0", -0.0, ""},
             ScanCase{"00012", 12, ""},
             ScanCase{"5.", 5, ""},
             ScanCase{".5", 0.5, ""},
             ScanCase{"-.5x", -0.5, "x"},
             ScanCase{"1.5.3", 1.5, ".3"},
             ScanCase{"1e5", 1e5, ""},
             ScanCase{"1E+5", 1e5, ""},
             ScanCase{"25e-1kg", 2.5, "kg"},
             ScanCase{"5e5e5", 5e5, "e5"},
             ScanCase{"60,5", 60, ",5"},
             ScanCase{"0x10", 0, "x10"},
             ScanCase{"12abc", 12, "abc"},
             ScanCase{"7\xef\xbc\x90", 7, "\xef\xbc\x90"},
             // clang-format off
             ScanCase{"3\0" "4"sv, 3, "\0" "4"sv},
             // clang-format on
             // One byte of look-ahead, as in the C library: a dangling
             // exponent is consumed with its sign, and the number ends before it.
             ScanCase{"1e", 1, ""},
             ScanCase{"1ex", 1, "x"},
             ScanCase{"1e+x", 1, "x"},
             ScanCase{"1E- 2", 1, " 2"},
             ScanCase{"1e400", infinity, ""},
             ScanCase{"-1e400", -infinity, ""},
             ScanCase{"1e-400", 0, ""},
             ScanCase{"-1e-400", -0.0, ""},
             ScanCase{"0e99999999999999999999999", 0, ""},
             ScanCase{"1e99999999999999999999999", infinity, ""},
             ScanCase{"1e-99999999999999999999999", 0, ""},
         }) {
        StringSource source{c.input};
        const std::optional<double> value = scan(source);
        ASSERT_TRUE(value.has_value()) << c.input;
        EXPECT_EQ(bits_of(*value), bits_of(c.value)) << c.input << ": " << describe(*value);
        EXPECT_EQ(source.rest(), c.rest) << c.input;
    }
}

TEST(DecimalScanner, FindsNoNumberWhereNoneStarts)
{
    using namespace std::string_view_literals;
    // The bytes looked at are consumed, but for the last, which is given back.
    struct Case {
        std::string_view input;
        std::string_view rest;
    };
    // clang-format off
    for (const Case& c : {
             Case{""sv, ""sv}, Case{" \n\t"sv, ""sv}, Case{"."sv, ""sv}, Case{"-"sv, ""sv}, Case{"+"sv, ""sv},
             Case{"+-1"sv, "-1"sv}, Case{"- 5"sv, " 5"sv}, Case{".e5"sv, "e5"sv}, Case{"e5"sv, "e5"sv},
             Case{"inf"sv, "inf"sv}, Case{"infinity"sv, "infinity"sv}, Case{"nan"sv, "nan"sv},
             Case{"NAN(1)"sv, "NAN(1)"sv}, Case{"abc"sv, "abc"sv}, Case{",5"sv, ",5"sv},
             Case{" ,5"sv, ",5"sv},
             Case{"\0" "5"sv, "\0" "5"sv}, Case{"-\0" "5"sv, "\0" "5"sv},    // a NUL byte is a byte like any other
             Case{"\xef\xbc\x96\xef\xbc\x90"sv, "\xef\xbc\x96\xef\xbc\x90"sv},  // full-width digits in UTF-8
             Case{"\x82\x55\x82\x4f"sv, "\x82\x55\x82\x4f"sv},              // and in Shift_JIS
             Case{"\xe3\x80\x80" "5"sv, "\xe3\x80\x80" "5"sv}}) {          // after a full-width space
        // clang-format on
        StringSource source{c.input};
        EXPECT_FALSE(scan(source).has_value()) << c.input;
        EXPECT_EQ(source.rest(), c.rest) << c.input;
    }
}

TEST(DecimalScanner, RecordsSignificantDigitsAndTheirPlace)
{
    struct Case {
        std::string_view input;
        std::string_view digits;
        std::int64_t exponent;
    };
    for (const Case& c : {Case{"0.000123", "123", -3}, Case{"00120.50", "12050", 3}, Case{"1.5e3", "15", 4},
                          Case{"0.0e-5", "", 0}, Case{"-000", "", 0}}) {
        StringSource source{c.input};
        const std::optional<bmi::DecimalNumber> number = bmi::scan_decimal(source);
        ASSERT_TRUE(number.has_value()) << c.input;
        std::string digits;
        for (int i = 0; i < number->digit_count; ++i) {
            digits += static_cast<char>('0' + number->digits[static_cast<std::size_t>(i)]);
        }
        EXPECT_EQ(digits, c.digits) << c.input;
        EXPECT_EQ(number->exponent, c.exponent) << c.input;
        EXPECT_FALSE(number->digits_dropped) << c.input;
    }
}

TEST(DecimalScanner, KeepsABoundedNumberOfDigitsAndRemembersTheRest)
{
    // 2000 digits: only the first ones are kept, and a dropped non-zero digit
    // is remembered; dropped zeros are not.
    const std::string zeros(2000, '0');
    const std::string one_and_zeros = "1" + zeros;
    StringSource with_zeros_dropped{one_and_zeros};
    const auto zeros_number = bmi::scan_decimal(with_zeros_dropped);
    ASSERT_TRUE(zeros_number.has_value());
    EXPECT_EQ(zeros_number->digit_count, bmi::max_significant_digits);
    EXPECT_FALSE(zeros_number->digits_dropped);
    EXPECT_EQ(zeros_number->exponent, 2001);

    const std::string with_one = "0." + zeros + "1" + zeros + "1";
    StringSource with_digit_dropped{with_one};
    const auto digit_number = bmi::scan_decimal(with_digit_dropped);
    ASSERT_TRUE(digit_number.has_value());
    EXPECT_EQ(digit_number->digit_count, bmi::max_significant_digits);
    EXPECT_TRUE(digit_number->digits_dropped);
    EXPECT_EQ(digit_number->exponent, -2000);
}

}  // namespace
