// The runs 16 bytes a step with SSE2, which every x86-64 processor has.
//
// SSE2 compares bytes only as signed numbers, so a range lo..hi is tested as
// one comparison: adding 0x80 - lo moves lo..hi to the bottom of the signed
// range, -128..-128 + (hi - lo), and every other byte above it.

#include "byte_runs.hpp"

#include <emmintrin.h>

#include <bit>
#include <cstddef>

namespace bmi {

namespace {

constexpr std::size_t step = sizeof(__m128i);

__m128i load(const unsigned char* bytes)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
}

// 0xff in each byte that is lo..hi, 0 in the others.
__m128i in_range(__m128i bytes, char lo, char hi)
{
    const __m128i moved = _mm_add_epi8(bytes, _mm_set1_epi8(static_cast<char>(0x80 - lo)));
    return _mm_cmplt_epi8(moved, _mm_set1_epi8(static_cast<char>(-128 + (hi - lo) + 1)));
}

__m128i is_space(__m128i bytes)
{
    return _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')), in_range(bytes, '\t', '\r'));
}

__m128i is_digit(__m128i bytes)
{
    return in_range(bytes, '0', '9');
}

__m128i is_zero_digit(__m128i bytes)
{
    return _mm_cmpeq_epi8(bytes, _mm_set1_epi8('0'));
}

constexpr int all_of_kind = 0xffff;  // a mask of 16 bytes of the kind

// The length of the run at the start of bytes[0, size) of the bytes that
// `kind` marks. Four vectors a step while they last, as a long run goes on
// for many; then one at a time to find where it ends; then the last bytes,
// fewer than a vector, one at a time in the low byte of a vector, so that
// nothing past the block is read.
template <__m128i kind(__m128i)>
std::size_t run(const unsigned char* bytes, std::size_t size)
{
    const std::size_t whole_steps = size - size % (4 * step);
    std::size_t i = 0;
    for (; i < whole_steps; i += 4 * step) {
        const __m128i all =
            _mm_and_si128(_mm_and_si128(kind(load(bytes + i)), kind(load(bytes + i + step))),
                          _mm_and_si128(kind(load(bytes + i + 2 * step)), kind(load(bytes + i + 3 * step))));
        if (_mm_movemask_epi8(all) != all_of_kind) {
            break;
        }
    }
    for (; size - i >= step; i += step) {
        const int mask = _mm_movemask_epi8(kind(load(bytes + i)));
        if (mask != all_of_kind) {
            return i + static_cast<std::size_t>(std::countr_one(static_cast<unsigned>(mask)));
        }
    }
    while (i < size && (_mm_movemask_epi8(kind(_mm_cvtsi32_si128(bytes[i]))) & 1) != 0) {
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
