// The big integer's leading bits: the top 128 bits of a number of any length,
// left-aligned, with every bit below them jammed into the lowest one. The
// conversion's long integers reach it with their tail in any word, so the
// rows put the only bit below the top four words in the fifth word, where the
// alignment shift must bring part of it up, or further down, where only the
// jam can keep it.

#include "big_integer.hpp"
#include "uint128.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <ios>
#include <vector>

namespace {

using bmi::BigInteger;
using bmi::UInt128;

// n's words, most significant first, filled in place (big_integer.hpp).
void fill(BigInteger& n, const std::vector<std::uint32_t>& most_significant_first)
{
    n.size = static_cast<int>(most_significant_first.size());
    std::size_t index = most_significant_first.size();
    for (const std::uint32_t word : most_significant_first) {
        n.words[--index] = word;
    }
}

TEST(BigInteger, LeadingBitsTakeTheFifthWordAndJamTheRest)
{
    struct Case {
        const char* what;
        std::vector<std::uint32_t> words;  // most significant first
        UInt128 expected;
    };
    constexpr std::uint64_t top_bit = std::uint64_t{1} << 63;
    // clang-format off
    for (const Case& c : {
             Case{"top word aligned: no shift, the fifth word only jammed",
                  {0x8000'0000, 0, 0, 0, 0xFFFF'FFFF}, {top_bit, 1}},
             Case{"shift 1: the fifth word's top bit moves up into the kept bits",
                  {0x4000'0000, 0, 0, 0, 0x8000'0000}, {top_bit, 1}},
             Case{"shift 1: the fifth word's low bit is shifted out and jammed",
                  {0x4000'0000, 0, 0, 0, 0x0000'0001}, {top_bit, 1}},
             Case{"shift 31: the fifth word's top bit moves up, above the jam",
                  {0x0000'0001, 0, 0, 0, 0x8000'0000}, {top_bit, 0x4000'0000}},
             Case{"shift 31: the fifth word's low bit is shifted out and jammed",
                  {0x0000'0001, 0, 0, 0, 0x0000'0001}, {top_bit, 1}},
             Case{"a bit below the fifth word is only jammed",
                  {0x0000'0001, 0, 0, 0, 0, 0x0000'0001}, {top_bit, 1}},
             Case{"every kept word moves up whole",
                  {0x0000'0003, 0x8000'0001, 0x2000'0000, 0x0000'0004, 0},
                  {0xE000'0000'4800'0000, 0x0000'0001'0000'0000}},
             Case{"fewer than four words: aligned all the same, nothing jammed",
                  {0x0000'0001, 0x0000'0002}, {0x8000'0001'0000'0000, 0}},
         }) {
        // clang-format on
        SCOPED_TRACE(c.what);
        BigInteger n;
        fill(n, c.words);
        const UInt128 bits = bmi::big_integer::leading_bits(n);
        EXPECT_EQ(bits.high, c.expected.high) << std::hex << bits.high;
        EXPECT_EQ(bits.low, c.expected.low) << std::hex << bits.low;
    }
}

}  // namespace
