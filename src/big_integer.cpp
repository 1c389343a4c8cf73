/*
 * Schoolbook arithmetic on an array of 32-bit words, with 64-bit intermediates carrying from one
 * word to the next. Multiplication works from the lowest word up, division and shifting from the
 * highest down. Shifting and division drop zero words from the top afterwards, because bit_length
 * and leading_bits count from a top word that must not be zero.
 */
#include "big_integer.hpp"

#include "contract.hpp"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <tuple>

namespace bmi::big_integer {

namespace {

[[maybe_unused]] constexpr int capacity_words = static_cast<int>(std::tuple_size_v<decltype(BigInteger::words)>);

// Reads outside the number give 0, so callers can run past either end without touching
// indeterminate words.
std::uint32_t word(const BigInteger& n, int index)
{
    return index >= 0 && index < n.size ? n.words[static_cast<std::size_t>(index)] : 0;
}

std::uint32_t& at(BigInteger& n, int index)
{
    return n.words[static_cast<std::size_t>(index)];
}

void trim_in_place(BigInteger& n)
{
    while (n.size > 0 && at(n, n.size - 1) == 0) {
        --n.size;
    }
}

}  // namespace

void multiply_add_in_place(BigInteger& n, std::uint32_t factor, std::uint32_t addend)
{
    std::uint64_t carry = addend;
    for (int i = 0; i < n.size; ++i) {
        // Cannot overflow: with every operand at 2^32 - 1 the sum is 2^64 - 2^32.
        const std::uint64_t product = std::uint64_t{at(n, i)} * factor + carry;
        at(n, i) = static_cast<std::uint32_t>(product);
        carry = product >> 32;
    }
    if (carry != 0) {
        BMI_CHECK_EXPECTS(n.size < capacity_words);
        at(n, n.size) = static_cast<std::uint32_t>(carry);
        ++n.size;
    }
}

void shift_left_in_place(BigInteger& n, int count)
{
    BMI_CHECK_EXPECTS(count >= 0);
    if (n.size == 0 || count == 0) {
        return;
    }
    const int word_shift = count / 32;
    const int bit_shift = count % 32;
    const int new_size = n.size + word_shift + 1;
    BMI_CHECK_EXPECTS(new_size <= capacity_words);
    // Downwards, since each word is made from words at or below its own place, which must still be
    // unshifted. A shift of 33 turns the word 0x80000001 into 0, 2, 1, lowest first.
    for (int i = new_size - 1; i >= word_shift; --i) {
        const int source = i - word_shift;
        std::uint64_t pair = (std::uint64_t{word(n, source)} << 32) | word(n, source - 1);
        // The pair is 64 bits wide, so a bit_shift of 0 is a valid shift by 32 that yields the
        // source word itself.
        at(n, i) = static_cast<std::uint32_t>(pair >> (32 - bit_shift));
    }
    for (int i = 0; i < word_shift; ++i) {
        at(n, i) = 0;
    }
    n.size = new_size;
    trim_in_place(n);
}

std::uint32_t divide_in_place(BigInteger& n, std::uint32_t divisor)
{
    BMI_CHECK_EXPECTS(divisor != 0);
    std::uint64_t remainder = 0;
    for (int i = n.size - 1; i >= 0; --i) {
        const std::uint64_t dividend = (remainder << 32) | at(n, i);
        // The remainder carried down is below the divisor, so the quotient fits one word.
        at(n, i) = static_cast<std::uint32_t>(dividend / divisor);
        remainder = dividend % divisor;
    }
    trim_in_place(n);
    return static_cast<std::uint32_t>(remainder);
}

int bit_length(const BigInteger& n)
{
    if (n.size == 0) {
        return 0;
    }
    return 32 * n.size - std::countl_zero(word(n, n.size - 1));
}

UInt128 leading_bits(const BigInteger& n)
{
    BMI_CHECK_EXPECTS(n.size > 0);
    // Gather the top five words (160 bits), left-align, and jam the rest.
    const int top = n.size - 1;
    UInt128 result{(std::uint64_t{word(n, top)} << 32) | word(n, top - 1),
                   (std::uint64_t{word(n, top - 2)} << 32) | word(n, top - 3)};
    const std::uint32_t fifth = word(n, top - 4);
    bool lost = false;
    for (int i = top - 5; i >= 0 && !lost; --i) {
        lost = word(n, i) != 0;
    }

    // The top word is non-zero, so the shift is at most 31 and the fifth word
    // fills the bits it frees.
    const int shift = std::countl_zero(word(n, top));
    result = uint128::shift_left(result, shift);
    // Without this test, a shift of 0 would move a 32-bit word by 32, which is undefined.
    if (shift > 0) {
        result.low |= fifth >> (32 - shift);
    }
    const auto fifth_lost = static_cast<std::uint32_t>(fifth << shift);
    result.low |= (lost || fifth_lost != 0) ? 1U : 0U;
    return result;
}

}  // namespace bmi::big_integer
