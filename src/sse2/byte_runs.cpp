// The runs 16 bytes a step with SSE2, which every x86-64 processor has.
//
// SSE2 compares bytes only as signed numbers, so a range lo..hi is tested as
// one comparison: adding 0x80 - lo moves lo..hi to the bottom of the signed
// range, -128..-128 + (hi - lo), and every other byte above it.

#include "byte_runs.hpp"
#include "vector_runs.hpp"

#include <emmintrin.h>

#include <bit>
#include <cstddef>

namespace bmi {

namespace {

struct Sse2 {
    using Bytes = __m128i;
    static constexpr std::size_t size = sizeof(__m128i);

    static Bytes load(const unsigned char* bytes) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)); }
    static Bytes lowest(unsigned char byte) { return _mm_cvtsi32_si128(byte); }
    static Bytes both(Bytes marks, Bytes more) { return _mm_and_si128(marks, more); }
    static bool all_marked(Bytes marks) { return _mm_movemask_epi8(marks) == 0xffff; }
    static bool lowest_marked(Bytes marks) { return (_mm_movemask_epi8(marks) & 1) != 0; }
    static std::size_t leading_marked(Bytes marks)
    {
        return static_cast<std::size_t>(std::countr_one(static_cast<unsigned>(_mm_movemask_epi8(marks))));
    }
};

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

// Whether no byte of `farthest` is above `limit`.
bool none_above(__m128i farthest, char limit)
{
    const __m128i beyond = _mm_subs_epu8(farthest, _mm_set1_epi8(limit));
    return Sse2::all_marked(_mm_cmpeq_epi8(beyond, _mm_setzero_si128()));
}

// Whether every byte of a step is white space, in four operations a vector
// where the marks take five: how far each byte is past the tab, with the
// space's made 0, is at most 4 for white space and more for any other byte
// (below the tab it wraps round), so the largest over the step tells.
bool all_spaces(const unsigned char* bytes)
{
    __m128i farthest = _mm_setzero_si128();
    for (std::size_t k = 0; k < detail::vectors_a_step; ++k) {
        const __m128i loaded = Sse2::load(bytes + k * Sse2::size);
        const __m128i past_tab = _mm_sub_epi8(loaded, _mm_set1_epi8('\t'));
        const __m128i space = _mm_cmpeq_epi8(loaded, _mm_set1_epi8(' '));
        farthest = _mm_max_epu8(farthest, _mm_andnot_si128(space, past_tab));
    }
    return none_above(farthest, '\r' - '\t');
}

// Whether every byte of a step is a digit, in two operations a vector where
// the marks take three, the same way: how far each byte is past '0' is at
// most 9 for a digit and more for any other byte.
bool all_digits(const unsigned char* bytes)
{
    __m128i farthest = _mm_setzero_si128();
    for (std::size_t k = 0; k < detail::vectors_a_step; ++k) {
        const __m128i past_zero = _mm_sub_epi8(Sse2::load(bytes + k * Sse2::size), _mm_set1_epi8('0'));
        farthest = _mm_max_epu8(farthest, past_zero);
    }
    return none_above(farthest, '9' - '0');
}

__m128i is_digit(__m128i bytes)
{
    return in_range(bytes, '0', '9');
}

__m128i is_zero_digit(__m128i bytes)
{
    return _mm_cmpeq_epi8(bytes, _mm_set1_epi8('0'));
}

}  // namespace

std::size_t ByteRuns::spaces(const unsigned char* bytes, std::size_t size)
{
    return detail::vector_run<Sse2, is_space, all_spaces>(bytes, size);
}

std::size_t ByteRuns::digits(const unsigned char* bytes, std::size_t size)
{
    return detail::vector_run<Sse2, is_digit, all_digits>(bytes, size);
}

std::size_t ByteRuns::zeros(const unsigned char* bytes, std::size_t size)
{
    return detail::vector_run<Sse2, is_zero_digit>(bytes, size);
}

}  // namespace bmi
