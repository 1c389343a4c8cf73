// The runs 16 bytes a step with SSE2, which every x86-64 processor has.
//
// SSE2 compares bytes only as signed numbers, so a range lo..hi is tested as
// one comparison: adding 0x80 - lo moves lo..hi to the bottom of the signed
// range, -128..-128 + (hi - lo), and every other byte above it.

#include "vector_runs.hpp"
#include "x86_64/vector_paths.hpp"

#include <emmintrin.h>

#include <bit>
#include <cstddef>

namespace bmi {

namespace {

struct Sse2 {
    using Bytes = __m128i;
    using Marks = __m128i;
    static constexpr std::size_t size = sizeof(__m128i);

    static Bytes load(const unsigned char* bytes) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)); }
    static Bytes lowest(unsigned char byte) { return _mm_cvtsi32_si128(byte); }
    static Bytes repeated(unsigned char byte) { return _mm_set1_epi8(static_cast<char>(byte)); }
    static Marks equal(Bytes bytes, Bytes others) { return _mm_cmpeq_epi8(bytes, others); }
    static Marks both(Marks marks, Marks more) { return _mm_and_si128(marks, more); }
    static bool all_marked(Marks marks) { return _mm_movemask_epi8(marks) == 0xffff; }
    static bool lowest_marked(Marks marks) { return (_mm_movemask_epi8(marks) & 1) != 0; }
    static std::size_t leading_marked(Marks marks)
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

// Whether every byte of a step is of a kind that `distance` takes to 0 to
// `limit` as unsigned bytes, and every other byte above it (a byte below
// the kind's lowest wraps round). Only the largest over the step is needed,
// one operation a vector more than the distance itself.
template <__m128i distance(__m128i), char limit>
bool all_within(const unsigned char* bytes)
{
    __m128i farthest = _mm_setzero_si128();
    detail::take_each_vector_of_step<Sse2>(
        bytes, [&farthest](__m128i vector) { farthest = _mm_max_epu8(farthest, distance(vector)); });
    const __m128i beyond = _mm_subs_epu8(farthest, _mm_set1_epi8(limit));
    return Sse2::all_marked(_mm_cmpeq_epi8(beyond, _mm_setzero_si128()));
}

// How far each byte is past the tab, with the space's made 0: at most 4 for
// white space and more for any other byte. With the largest, four
// operations a vector where the marks take five.
__m128i past_tab_or_space(__m128i bytes)
{
    const __m128i past_tab = _mm_sub_epi8(bytes, _mm_set1_epi8('\t'));
    return _mm_andnot_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')), past_tab);
}

// At most 9 for a digit and more for any other byte. With the largest, two
// operations a vector where the marks take three.
__m128i past_zero(__m128i bytes)
{
    return _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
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

std::size_t Sse2ByteRuns::spaces(const unsigned char* bytes, std::size_t size)
{
    return detail::vector_run_of_repeats<Sse2, is_space, all_within<past_tab_or_space, '\r' - '\t'>>(bytes, size);
}

std::size_t Sse2ByteRuns::digits(const unsigned char* bytes, std::size_t size)
{
    return detail::vector_run<Sse2, is_digit, all_within<past_zero, '9' - '0'>>(bytes, size);
}

std::size_t Sse2ByteRuns::zeros(const unsigned char* bytes, std::size_t size)
{
    return detail::vector_run<Sse2, is_zero_digit>(bytes, size);
}

}  // namespace bmi
