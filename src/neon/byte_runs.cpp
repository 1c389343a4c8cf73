// The runs 16 bytes a step with NEON (Advanced SIMD), which every 64-bit ARM
// processor has.
//
// NEON has no mask of one bit a byte; narrowing each pair of bytes' middle
// eight bits gives four bits a byte instead, in order, in one 64-bit number.

#include "byte_runs.hpp"

#include <arm_neon.h>

#include <bit>
#include <cstddef>
#include <cstdint>

namespace bmi {

namespace {

constexpr std::size_t step = sizeof(uint8x16_t);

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

bool all_of_kind(uint8x16_t marks)
{
    return vminvq_u8(marks) == 0xff;
}

// How many bytes of the kind come first among the 16 that `marks` marks.
std::size_t leading_of_kind(uint8x16_t marks)
{
    const uint8x8_t nibbles = vshrn_n_u16(vreinterpretq_u16_u8(marks), 4);
    const std::uint64_t bits = vget_lane_u64(vreinterpret_u64_u8(nibbles), 0);
    return static_cast<std::size_t>(std::countr_one(bits)) / 4;
}

// The length of the run at the start of bytes[0, size) of the bytes that
// `kind` marks. Four vectors a step while they last, as a long run goes on
// for many; then one at a time to find where it ends; then the last bytes,
// fewer than a vector, one at a time, so that nothing past the block is read.
template <uint8x16_t kind(uint8x16_t)>
std::size_t run(const unsigned char* bytes, std::size_t size)
{
    const std::size_t whole_steps = size - size % (4 * step);
    std::size_t i = 0;
    for (; i < whole_steps; i += 4 * step) {
        const uint8x16_t all =
            vandq_u8(vandq_u8(kind(vld1q_u8(bytes + i)), kind(vld1q_u8(bytes + i + step))),
                     vandq_u8(kind(vld1q_u8(bytes + i + 2 * step)), kind(vld1q_u8(bytes + i + 3 * step))));
        if (!all_of_kind(all)) {
            break;
        }
    }
    for (; size - i >= step; i += step) {
        const uint8x16_t marks = kind(vld1q_u8(bytes + i));
        if (!all_of_kind(marks)) {
            return i + leading_of_kind(marks);
        }
    }
    while (i < size && vgetq_lane_u8(kind(vdupq_n_u8(bytes[i])), 0) != 0) {
        ++i;
    }
    return i;
}

}  // namespace

std::size_t ByteRuns::spaces(const unsigned char* bytes, std::size_t size)
{
    return run<is_space>(bytes, size);
}

std::size_t ByteRuns::digits(const unsigned char* bytes, std::size_t size)
{
    return run<is_digit>(bytes, size);
}

std::size_t ByteRuns::zeros(const unsigned char* bytes, std::size_t size)
{
    return run<is_zero_digit>(bytes, size);
}

}  // namespace bmi
