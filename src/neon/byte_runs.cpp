// The runs 16 bytes a step with NEON (Advanced SIMD), which every 64-bit ARM
// processor has.
//
// NEON has no mask of one bit a byte; narrowing each pair of bytes' middle
// eight bits gives four bits a byte instead, in order, in one 64-bit number.

#include "byte_runs.hpp"
#include "vector_runs.hpp"

#include <arm_neon.h>

#include <bit>
#include <cstddef>
#include <cstdint>

namespace bmi {

namespace {

struct Neon {
    using Bytes = uint8x16_t;
    using Marks = uint8x16_t;
    static constexpr std::size_t size = sizeof(uint8x16_t);

    static Bytes load(const unsigned char* bytes) { return vld1q_u8(bytes); }
    static Bytes lowest(unsigned char byte) { return vdupq_n_u8(byte); }
    static Bytes repeated(unsigned char byte) { return vdupq_n_u8(byte); }
    static Marks equal(Bytes bytes, Bytes others) { return vceqq_u8(bytes, others); }
    static Bytes both(Bytes marks, Bytes more) { return vandq_u8(marks, more); }
    static bool all_marked(Bytes marks) { return vminvq_u8(marks) == 0xff; }
    static bool lowest_marked(Bytes marks) { return vgetq_lane_u8(marks, 0) != 0; }
    // Four bits a byte, in order, from the narrowed pairs.
    static std::size_t leading_marked(Bytes marks)
    {
        const uint8x8_t nibbles = vshrn_n_u16(vreinterpretq_u16_u8(marks), 4);
        const std::uint64_t bits = vget_lane_u64(vreinterpret_u64_u8(nibbles), 0);
        return static_cast<std::size_t>(std::countr_one(bits)) / 4;
    }
};

uint8x16_t in_range(uint8x16_t bytes, std::uint8_t lo, std::uint8_t hi)
{
    return vcltq_u8(vsubq_u8(bytes, vdupq_n_u8(lo)), vdupq_n_u8(static_cast<std::uint8_t>(hi - lo + 1)));
}

uint8x16_t is_space(uint8x16_t bytes)
{
    return vorrq_u8(vceqq_u8(bytes, vdupq_n_u8(' ')), in_range(bytes, '\t', '\r'));
}

uint8x16_t is_digit(uint8x16_t bytes)
{
    return in_range(bytes, '0', '9');
}

uint8x16_t is_zero_digit(uint8x16_t bytes)
{
    return vceqq_u8(bytes, vdupq_n_u8('0'));
}

}  // namespace

std::size_t ByteRuns::spaces(const unsigned char* bytes, std::size_t size)
{
    return detail::vector_run_of_repeats<Neon, is_space>(bytes, size);
}

std::size_t ByteRuns::digits(const unsigned char* bytes, std::size_t size)
{
    return detail::vector_run<Neon, is_digit>(bytes, size);
}

std::size_t ByteRuns::zeros(const unsigned char* bytes, std::size_t size)
{
    return detail::vector_run<Neon, is_zero_digit>(bytes, size);
}

}  // namespace bmi
