// The runs 64 bytes a vector with AVX-512BW. A comparison gives a mask of
// one bit a byte, in order, so a kind's marks are that mask, and compares
// unsigned bytes directly. This file alone is compiled for AVX-512BW
// (CMakeLists.txt), and x86_64/byte_runs.cpp calls it only where the
// processor has it and the system saves its registers.
//
// Nothing here may be shared with the rest of the program: the linker keeps
// one copy of an inline function of a header for the whole program, and the
// copy compiled here could be run on a processor without AVX-512. So the
// marks are counted with the compiler's own __builtin_ctzll, which is no
// function, rather than with <bit>; the templates of vector_runs.hpp are made
// for types of this file alone, and so are its own.

#include "vector_runs.hpp"
#include "x86_64/vector_paths.hpp"

#include <immintrin.h>

#include <cstddef>

namespace bmi {

namespace {

struct Avx512bw {
    using Bytes = __m512i;
    using Marks = __mmask64;
    static constexpr std::size_t size = sizeof(__m512i);

    static Bytes load(const unsigned char* bytes) { return _mm512_loadu_si512(bytes); }
    static Bytes lowest(unsigned char byte) { return _mm512_castsi128_si512(_mm_cvtsi32_si128(byte)); }
    static Marks both(Marks marks, Marks more) { return marks & more; }
    static bool all_marked(Marks marks) { return marks == ~Marks{0}; }
    static bool lowest_marked(Marks marks) { return (marks & 1) != 0; }
    static std::size_t leading_marked(Marks marks)
    {
        return all_marked(marks) ? size : static_cast<std::size_t>(__builtin_ctzll(~marks));
    }
};

__m512i repeated(char byte)
{
    return _mm512_set1_epi8(byte);
}

__mmask64 is_space(__m512i bytes)
{
    const __m512i past_tab = _mm512_sub_epi8(bytes, repeated('\t'));
    return _mm512_cmpeq_epi8_mask(bytes, repeated(' ')) | _mm512_cmple_epu8_mask(past_tab, repeated('\r' - '\t'));
}

__mmask64 is_digit(__m512i bytes)
{
    return _mm512_cmple_epu8_mask(_mm512_sub_epi8(bytes, repeated('0')), repeated('9' - '0'));
}

__mmask64 is_zero_digit(__m512i bytes)
{
    return _mm512_cmpeq_epi8_mask(bytes, repeated('0'));
}

// Whether every byte of a step is of a kind that `distance` takes to 0 to
// `limit` as unsigned bytes, and every other byte above it: only the largest
// over the step is needed.
template <__m512i distance(__m512i), char limit>
bool all_within(const unsigned char* bytes)
{
    __m512i farthest = _mm512_setzero_si512();
    detail::take_each_vector_of_step<Avx512bw>(
        bytes, [&farthest](__m512i vector) { farthest = _mm512_max_epu8(farthest, distance(vector)); });
    return _mm512_cmpgt_epu8_mask(farthest, repeated(limit)) == 0;
}

// How far each byte is past the tab, with the space's made 0: three
// operations a vector with the largest, where SSE2 and AVX2 take four.
__m512i past_tab_or_space(__m512i bytes)
{
    return _mm512_maskz_sub_epi8(_mm512_cmpneq_epi8_mask(bytes, repeated(' ')), bytes, repeated('\t'));
}

__m512i past_zero(__m512i bytes)
{
    return _mm512_sub_epi8(bytes, repeated('0'));
}

// Zeros: whether any bit of the step differs from the zero digit's, one
// operation a vector: the or of the differences so far with this vector's
// (ternary logic takes the three operands, differences | (bytes ^ zeros), as
// the truth table 0xf6 of the operands' own 0xf0, 0xcc and 0xaa).
bool all_zero_digits(const unsigned char* bytes)
{
    __m512i differences = _mm512_setzero_si512();
    detail::take_each_vector_of_step<Avx512bw>(bytes, [&differences](__m512i vector) {
        differences = _mm512_ternarylogic_epi32(differences, vector, repeated('0'), 0xf6);
    });
    return _mm512_test_epi8_mask(differences, differences) == 0;
}

}  // namespace

std::size_t Avx512bwByteRuns::spaces(const unsigned char* bytes, std::size_t size)
{
    return detail::vector_run<Avx512bw, is_space, all_within<past_tab_or_space, '\r' - '\t'>>(bytes, size);
}

std::size_t Avx512bwByteRuns::digits(const unsigned char* bytes, std::size_t size)
{
    return detail::vector_run<Avx512bw, is_digit, all_within<past_zero, '9' - '0'>>(bytes, size);
}

std::size_t Avx512bwByteRuns::zeros(const unsigned char* bytes, std::size_t size)
{
    return detail::vector_run<Avx512bw, is_zero_digit, all_zero_digits>(bytes, size);
}

}  // namespace bmi
