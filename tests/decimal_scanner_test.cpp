// Scanning: which bytes form the number, and which stay for the next read.
// Every case is scanned in each of the ways a source may hand its bytes
// over, with the runs of white space and digits found by the build's own
// code or by the portable one; the answers must not depend on either.

#include "bits.hpp"
#include "byte_runs.hpp"
#include "byte_runs_portable.hpp"
#include "console.hpp"
#include "decimal_number.hpp"
#include "decimal_scanner.hpp"
#include "decimal_to_double.hpp"
#include "string_source.hpp"
#include "test_scale.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

using bmi::testing::bits_of;
using bmi::testing::describe;
using bmi::testing::StringSource;

constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr std::size_t whole = std::numeric_limits<std::size_t>::max();

using Scanner = std::optional<bmi::DecimalNumber> (*)(StringSource&);

// A source's bytes one at a time (no block at hand), in blocks of a size,
// or all at once; and the runs found by which code.
struct Way {
    std::string name;
    std::size_t block;
    Scanner scan_decimal;
};

std::string way_name(std::size_t block)
{
    return block == 0 ? "one byte at a time" : block == whole ? "all at once" : "blocks of " + std::to_string(block);
}

std::vector<Way> ways_over(std::initializer_list<std::size_t> blocks)
{
    std::vector<Way> ways;
    for (const std::size_t block : blocks) {
        ways.push_back({way_name(block) + ", build's runs", block, bmi::scan_decimal<bmi::ByteRuns, StringSource>});
        if (block != 0) {
            ways.push_back(
                {way_name(block) + ", portable runs", block, bmi::scan_decimal<bmi::PortableByteRuns, StringSource>});
        }
    }
    return ways;
}

// For the short cases of the tables: blocks that end anywhere in them.
const std::vector<Way> short_ways = ways_over({0, 1, 2, 3, 5, 16, whole});

struct ScanCase {
    std::string_view input;
    double value;
    std::string_view rest;
};

std::optional<double> scan(StringSource& source, const Way& way)
{
    const std::optional<bmi::DecimalNumber> number = way.scan_decimal(source);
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
        for (const Way& way : short_ways) {
            StringSource source{c.input, 0, way.block};
            const std::optional<double> value = scan(source, way);
            ASSERT_TRUE(value.has_value()) << c.input << ", " << way.name;
            EXPECT_EQ(bits_of(*value), bits_of(c.value)) << c.input << ", " << way.name << ": " << describe(*value);
            EXPECT_EQ(source.rest(), c.rest) << c.input << ", " << way.name;
        }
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
        for (const Way& way : short_ways) {
            StringSource source{c.input, 0, way.block};
            EXPECT_FALSE(scan(source, way).has_value()) << c.input << ", " << way.name;
            EXPECT_EQ(source.rest(), c.rest) << c.input << ", " << way.name;
        }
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
        for (const Way& way : short_ways) {
            StringSource source{c.input, 0, way.block};
            const std::optional<bmi::DecimalNumber> number = way.scan_decimal(source);
            ASSERT_TRUE(number.has_value()) << c.input << ", " << way.name;
            std::string digits;
            for (int i = 0; i < number->digit_count; ++i) {
                digits += static_cast<char>('0' + number->digits[static_cast<std::size_t>(i)]);
            }
            EXPECT_EQ(digits, c.digits) << c.input << ", " << way.name;
            EXPECT_EQ(number->exponent, c.exponent) << c.input << ", " << way.name;
            EXPECT_FALSE(number->digits_dropped) << c.input << ", " << way.name;
        }
    }
}

TEST(DecimalScanner, KeepsABoundedNumberOfDigitsAndRemembersTheRest)
{
    // 2000 digits: only the first ones are kept, and a dropped non-zero digit
    // is remembered; dropped zeros are not.
    const std::string zeros(2000, '0');
    const std::string one_and_zeros = "1" + zeros;
    const std::string with_one = "0." + zeros + "1" + zeros + "1";
    for (const Way& way : ways_over({0, 16, 64, 768, 769, 770, whole})) {
        StringSource with_zeros_dropped{one_and_zeros, 0, way.block};
        const auto zeros_number = way.scan_decimal(with_zeros_dropped);
        ASSERT_TRUE(zeros_number.has_value()) << way.name;
        EXPECT_EQ(zeros_number->digit_count, bmi::max_significant_digits) << way.name;
        EXPECT_FALSE(zeros_number->digits_dropped) << way.name;
        EXPECT_EQ(zeros_number->exponent, 2001) << way.name;

        StringSource with_digit_dropped{with_one, 0, way.block};
        const auto digit_number = way.scan_decimal(with_digit_dropped);
        ASSERT_TRUE(digit_number.has_value()) << way.name;
        EXPECT_EQ(digit_number->digit_count, bmi::max_significant_digits) << way.name;
        EXPECT_TRUE(digit_number->digits_dropped) << way.name;
        EXPECT_EQ(digit_number->exponent, -2000) << way.name;
    }
}

// A number with a run of zeros too long to hold, made while it is scanned:
// `head`, then `zeros` zeros, handed over a block at a time as a stream's
// reads hand them over, then `tail`.
struct ZerosBetween {
    std::string_view head;
    std::uint64_t zeros;
    std::string_view tail;
    std::uint64_t position = 0;

    static constexpr std::size_t block = 65536;

    std::span<const unsigned char> available() const
    {
        static const std::string block_of_zeros(block, '0');
        // The rest of `bytes` from `from`, an offset into them, so that it
        // fits a size_t on every target even where the position does not.
        const auto text = [](std::string_view bytes, std::uint64_t from) {
            const auto offset = static_cast<std::size_t>(from);
            return std::span{reinterpret_cast<const unsigned char*>(bytes.data()) + offset, bytes.size() - offset};
        };
        if (position < head.size()) {
            return text(head, position);
        }
        if (position < head.size() + zeros) {
            const std::uint64_t left = head.size() + zeros - position;
            return text(block_of_zeros, block - std::min<std::uint64_t>(left, block));
        }
        return position < head.size() + zeros + tail.size() ? text(tail, position - head.size() - zeros)
                                                            : std::span<const unsigned char>{};
    }
    int next()
    {
        const std::span<const unsigned char> bytes = available();
        if (bytes.empty()) {
            return -1;
        }
        ++position;
        return bytes[0];
    }
    void put_back(int /*byte*/) { --position; }
    void skip(std::size_t count) { position += count; }
};

// Digit counts past any exponent a double has, past a thousand million in
// particular, are still counted exactly: a count capped there would move the
// full stop, and the value by a power of ten.
TEST(DecimalScanner, CountsRunsOfMoreThanAThousandMillionDigits)
{
    constexpr std::uint64_t thousand_million = 1'000'000'000;
    struct Case {
        const char* what;
        ZerosBetween source;
        double value;
    };
    // clang-format off
    for (Case c : {
             // 10^(10^9) * 10^-999999999
             Case{"integer digits", {"1", thousand_million, "e-999999999"}, 10.0},
             // 10^-(10^9 + 2) * 10^(10^9 + 2)
             Case{"leading fraction zeros", {"0.", thousand_million + 1, "1e1000000002"}, 1.0},
         }) {
        // clang-format on
        const std::optional<bmi::DecimalNumber> number = bmi::scan_decimal(c.source);
        ASSERT_TRUE(number.has_value()) << c.what;
        EXPECT_EQ(bmi::decimal_to_double(*number), c.value) << c.what;
        EXPECT_EQ(c.source.next(), -1) << c.what << ": the whole text is the number";
    }
}

// An exponent's value as the C library builds it, a digit at a time, here
// stopping once it reaches the cap: what the scanner must give, however it
// takes the digits.
std::int64_t exponent_a_digit_at_a_time(std::string_view digits)
{
    std::int64_t value = 0;
    for (const char digit : digits) {
        if (value < bmi::exponent_cap) {
            value = value * 10 + (digit - '0');
        }
    }
    return value;
}

// Exponents with long runs of zeros and of other digits, leading and past
// the cap, whose runs end either side of where a fast path changes its step
// (32 and 128 bytes) or a source its block (the input buffer's end, which
// the runs that start after "1e" cross at these lengths).
TEST(DecimalScanner, TakesLongExponentsAsADigitAtATimeWould)
{
    constexpr std::size_t buffer = bmi::input_buffer_size;
    const auto repeated = [](std::string_view part, std::size_t length) {
        std::string text;
        while (text.size() < length) {
            text += part;
        }
        text.resize(length);
        return text;
    };
    std::vector<std::string> exponents;
    constexpr std::size_t step_lengths[] = {31, 32, 33, 34, 127, 128, 129, 130};
    for (const std::size_t length : step_lengths) {
        exponents.push_back(std::string(length, '0'));
        exponents.push_back(std::string(length, '0') + "5");
        exponents.push_back(std::string("3").append(length, '0'));
        exponents.push_back(repeated("123456789", length));
        exponents.push_back(std::string(length, '0') + "99999999999999999" + std::string(length, '9'));
    }
    for (const std::size_t length : {buffer - 3, buffer - 2, buffer - 1, buffer + 1}) {
        exponents.push_back(std::string(length, '0') + "7");
        exponents.push_back(std::string("1").append(repeated("0123456789", length)));
    }
    // The cap itself, reached at the last digit or one before it.
    exponents.emplace_back("100000000000000000");
    exponents.emplace_back("10000000000000000" + std::string(40, '0'));
    exponents.emplace_back("9999999999999999" + std::string(40, '0'));

    const std::vector<Way> ways = ways_over({0, 1, 16, 32, 128, buffer, whole});
    for (const std::string& digits : exponents) {
        for (const std::string_view sign : {"", "+", "-"}) {
            const std::int64_t value = exponent_a_digit_at_a_time(digits);
            const std::string text = "1e" + std::string(sign) + digits + "x";
            const std::string what =
                "1e" + std::string(sign) + digits.substr(0, 40) + "... (" + std::to_string(digits.size()) + " digits)";
            for (const Way& way : ways) {
                StringSource source{text, 0, way.block};
                const std::optional<bmi::DecimalNumber> number = way.scan_decimal(source);
                ASSERT_TRUE(number.has_value()) << what << ", " << way.name;
                EXPECT_EQ(number->exponent, 1 + (sign == "-" ? -value : value)) << what << ", " << way.name;
                EXPECT_EQ(source.rest(), "x") << what << ", " << way.name;
            }
        }
    }
}

// Random texts of one or two numbers, whose runs of white space and digits
// end near the places where a fast path changes its step or a source its
// block: 16 bytes (a vector), 32 (a step of four 64-bit words), 128 (a step
// of eight vectors), 4096 (a page, and a pipe's smallest write), 65536 (a
// pipe's buffer) and the input's buffer.
// Read in each way, they must give what they give one byte at a time: the
// same records, and the same rest of the text after each.

constexpr std::size_t short_edges[] = {16, 32, 128, 4096};
constexpr std::size_t long_edges[] = {65536, bmi::input_buffer_size};

struct TextMaker {
    std::mt19937_64 random;
    std::string text;
    // One part of a text in three may end past 64 KiB, for time: scanned
    // one byte at a time, a long text is slow.
    bool long_part_left = false;

    std::size_t below(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); }

    // How long the next part is: a few bytes, or up to some bytes either
    // side of the next multiple of an edge.
    std::size_t part_length()
    {
        if (below(3) == 0) {
            return below(20);
        }
        std::size_t edge = short_edges[below(std::size(short_edges))];
        if (long_part_left && below(2) == 0) {
            edge = long_edges[below(std::size(long_edges))];
            long_part_left = false;
        }
        const std::size_t target = (text.size() / edge + 1) * edge + below(7);
        return target - 3 - std::min(text.size(), target - 3);
    }

    void white_space()
    {
        static constexpr std::string_view kinds = " \t\n\v\f\r";
        const std::size_t length = part_length();
        const std::size_t style = below(3);  // one kind, any kind, or spaces
        const char one = kinds[below(kinds.size())];
        for (std::size_t i = 0; i < length; ++i) {
            text += style == 0 ? one : style == 1 ? kinds[below(kinds.size())] : ' ';
        }
    }

    // Zeros, any digits, nines, or zeros with one other digit somewhere
    // (past the 769 kept, as often as not).
    void digits()
    {
        const std::size_t length = part_length();
        const std::size_t style = below(4);
        const std::size_t other = length == 0 ? 0 : below(length);
        for (std::size_t i = 0; i < length; ++i) {
            char digit = '0';
            if (style == 1) {
                digit = static_cast<char>('0' + below(10));
            } else if (style == 2) {
                digit = '9';
            } else if (style == 3 && i == other) {
                digit = static_cast<char>('1' + below(9));
            }
            text += digit;
        }
    }

    void number()
    {
        white_space();
        static constexpr std::string_view signs[] = {"", "", "+", "-", "+-", "."};
        text += signs[below(std::size(signs))];
        digits();
        if (below(2) == 0) {
            text += '.';
            digits();
        }
        if (below(3) == 0) {
            static constexpr std::string_view exponents[] = {"e", "E", "e+", "e-", "E-"};
            text += exponents[below(std::size(exponents))];
            text += std::string(below(3) == 0 ? 0 : below(25), static_cast<char>('0' + below(10)));
        }
        static constexpr std::string_view ends[] = {"", " ", "\n", "x", ".", ",", "e", "+"};
        text += ends[below(std::size(ends))];
        if (below(4) == 0) {
            text += std::string(1, static_cast<char>(below(256)));
        }
    }
};

struct Scanned {
    std::optional<bmi::DecimalNumber> number;
    std::size_t position;
};

// Up to two numbers, as the dialogue reads them, and where each left the text.
std::vector<Scanned> scan_twice(std::string_view text, const Way& way)
{
    StringSource source{text, 0, way.block};
    std::vector<Scanned> scanned;
    for (int n = 0; n < 2; ++n) {
        scanned.push_back({way.scan_decimal(source), source.position});
        if (!scanned.back().number) {
            break;
        }
    }
    return scanned;
}

std::string describe_record(const std::optional<bmi::DecimalNumber>& number)
{
    if (!number) {
        return "no number";
    }
    std::string digits;
    for (int i = 0; i < number->digit_count; ++i) {
        digits += static_cast<char>('0' + number->digits[static_cast<std::size_t>(i)]);
    }
    return std::string(number->negative ? "-" : "+") + "0." + digits.substr(0, 20) + "... (" +
           std::to_string(number->digit_count) + " digits" + (number->digits_dropped ? ", more dropped" : "") + ") e" +
           std::to_string(number->exponent);
}

bool same_record(const std::optional<bmi::DecimalNumber>& a, const std::optional<bmi::DecimalNumber>& b)
{
    if (!a || !b) {
        return a.has_value() == b.has_value();
    }
    return a->negative == b->negative && a->digit_count == b->digit_count &&
           std::equal(a->digits.begin(), a->digits.begin() + a->digit_count, b->digits.begin()) &&
           a->digits_dropped == b->digits_dropped && a->exponent == b->exponent;
}

TEST(DecimalScanner, FastPathsTakeWhatOneByteAtATimeTakes)
{
    const std::vector<Way> ways = ways_over({16, 64, 4096, 65536, bmi::input_buffer_size, whole});
    const Way one_at_a_time = ways_over({0}).front();
    const int count = bmi::testing::scaled(100);
    for (int n = 0; n < count; ++n) {
        TextMaker maker{std::mt19937_64(static_cast<std::uint64_t>(n)), {}, n % 3 == 0};
        maker.number();
        if (maker.below(2) == 0) {
            maker.number();
        }
        const std::vector<Scanned> expected = scan_twice(maker.text, one_at_a_time);
        for (const Way& way : ways) {
            const std::vector<Scanned> scanned = scan_twice(maker.text, way);
            ASSERT_EQ(scanned.size(), expected.size()) << "text " << n << ", " << way.name;
            for (std::size_t i = 0; i < scanned.size(); ++i) {
                ASSERT_TRUE(same_record(scanned[i].number, expected[i].number))
                    << "text " << n << " (" << maker.text.size() << " bytes), number " << i << ", " << way.name << ": "
                    << describe_record(scanned[i].number) << ", one at a time " << describe_record(expected[i].number);
                ASSERT_EQ(scanned[i].position, expected[i].position)
                    << "text " << n << ", number " << i << ", " << way.name;
            }
        }
    }
}

}  // namespace
