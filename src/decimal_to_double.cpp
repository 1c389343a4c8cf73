#include "decimal_to_double.hpp"

#include "big_integer.hpp"
#include "binary64.hpp"
#include "double_packing.hpp"
#include "uint128.hpp"

#include <cstdint>

namespace bmi {

namespace {

// 0.d1... * 10^exponent with d1 non-zero lies in [10^(exponent-1), 10^exponent).
// Above this exponent every value exceeds the largest double (1.8e308) by
// more than any rounding; below the other every value is under half the
// smallest subnormal (2.5e-324) and rounds to zero.
constexpr std::int64_t overflow_exponent = 310;
constexpr std::int64_t underflow_exponent = -324;

// The integer of the kept digits is scaled by 10^scale. Scaling up, the
// product stays below 10^310 < 2^1030. Scaling down, the integer is first
// shifted so that the quotient keeps 67 bits: at most 2^(67 + 1) times the
// divisor 5^1093 < 2^2538 (1093 = 324 + 769, the deepest scale), or the
// integer itself, under 10^769 < 2^2555. The capacity covers both.
constexpr int quotient_bits = 67;
constexpr int max_power_of_five = 1093;
static_assert(-underflow_exponent + max_significant_digits == max_power_of_five);
static_assert(big_integer_capacity_bits >= quotient_bits + 1 + 2538 + 32);
static_assert(big_integer_capacity_bits >= 2555 + 32);

constexpr std::uint32_t ten_to_the_9 = 1'000'000'000;
constexpr std::uint32_t five_to_the_13 = 1'220'703'125;

constexpr std::uint32_t power(std::uint32_t base, int exponent)
{
    std::uint32_t result = 1;
    for (int i = 0; i < exponent; ++i) {
        result *= base;
    }
    return result;
}

// n = n * 10^digit_count + the kept digits, nine digits at a time, each
// chunk below 10^9 < 2^32.
void append_kept_digits_in_place(BigInteger& n, const DecimalNumber& number)
{
    std::uint32_t chunk = 0;
    int chunk_length = 0;
    for (int i = 0; i < number.digit_count; ++i) {
        chunk = chunk * 10 + number.digits[static_cast<std::size_t>(i)];
        if (++chunk_length == 9) {
            big_integer::multiply_add_in_place(n, ten_to_the_9, chunk);
            chunk = 0;
            chunk_length = 0;
        }
    }
    if (chunk_length > 0) {
        big_integer::multiply_add_in_place(n, power(10, chunk_length), chunk);
    }
}

void multiply_by_power_of_ten_in_place(BigInteger& n, int exponent)
{
    for (; exponent >= 9; exponent -= 9) {
        big_integer::multiply_add_in_place(n, ten_to_the_9, 0);
    }
    big_integer::multiply_add_in_place(n, power(10, exponent), 0);
}

// Returns whether the division was inexact. floor(floor(n / a) / b) is
// floor(n / (a * b)), and the whole is exact only if every step is.
bool divide_by_power_of_five_in_place(BigInteger& n, int exponent)
{
    bool inexact = false;
    for (; exponent >= 13; exponent -= 13) {
        inexact |= big_integer::divide_in_place(n, five_to_the_13) != 0;
    }
    inexact |= big_integer::divide_in_place(n, power(5, exponent)) != 0;
    return inexact;
}

// An upper bound on the bit length of 5^exponent, for exponent >= 0:
// log2(5) < 2.322.
int max_bit_length_of_power_of_five(int exponent)
{
    return exponent * 2322 / 1000 + 1;
}

}  // namespace

double decimal_to_double(const DecimalNumber& number)
{
    if (number.digit_count == 0 || number.exponent < underflow_exponent) {
        return number.negative ? -0.0 : 0.0;
    }
    if (number.exponent > overflow_exponent) {
        return binary64::infinity(number.negative);
    }

    // The value is n * 10^scale * 2^binary_scale, give or take the dropped digits.
    BigInteger n;  // zero, with its words uninitialised (big_integer.hpp)
    append_kept_digits_in_place(n, number);
    const auto scale = static_cast<int>(number.exponent - number.digit_count);
    int binary_scale = 0;
    bool inexact = number.digits_dropped;
    if (scale >= 0) {
        multiply_by_power_of_ten_in_place(n, scale);
    } else {
        // n / 10^k = (n / 5^k) * 2^-k; shift first so that the quotient keeps
        // quotient_bits bits.
        const int k = -scale;
        const int shift = quotient_bits + max_bit_length_of_power_of_five(k) - big_integer::bit_length(n);
        if (shift > 0) {
            big_integer::shift_left_in_place(n, shift);
            binary_scale = -shift;
        }
        inexact |= divide_by_power_of_five_in_place(n, k);
        binary_scale -= k;
    }

    UInt128 significand = big_integer::leading_bits(n);
    significand.low |= inexact ? 1U : 0U;
    return pack_double(number.negative, big_integer::bit_length(n) - 1 + binary_scale, significand);
}

}  // namespace bmi
