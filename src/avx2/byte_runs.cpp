// The runs 32 bytes a vector with AVX2, as SSE2 finds them 16 at a time
// (sse2/byte_runs.cpp says how each kind is tested). This file alone is
// compiled for AVX2 (CMakeLists.txt), and x86_64/byte_runs.cpp calls it only
// where the processor has it.
//
// Nothing here may be shared with the rest of the program: the linker keeps
// one copy of an inline function of a header for the whole program, and the
// copy compiled here could be run on a processor without AVX2. So the marks
// are counted with the compiler's own __builtin_ctzll, which is no function,
// rather than with <bit>; the templates of vector_runs.hpp are made for
// types of this file alone, and so are its own.

#include "vector_runs.hpp"
#include "x86_64/vector_paths.hpp"

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

namespace bmi {

namespace {

struct Avx2 {
    using Bytes = __m256i;
    using Marks = __m256i;
    static constexpr std::size_t size = sizeof(__m256i);

    static Bytes load(const unsigned char* bytes)
    {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
    }
    static Bytes lowest(unsigned char byte) { return _mm256_castsi128_si256(_mm_cvtsi32_si128(byte)); }
    static Bytes repeated(unsigned char byte) { return _mm256_set1_epi8(static_cast<char>(byte)); }
    static Marks equal(Bytes bytes, Bytes others) { return _mm256_cmpeq_epi8(bytes, others); }
    static Marks both(Marks marks, Marks more) { return _mm256_and_si256(marks, more); }
    static bool all_marked(Marks marks) { return _mm256_movemask_epi8(marks) == -1; }
    static bool lowest_marked(Marks marks) { return (_mm256_movemask_epi8(marks) & 1) != 0; }
    // The mask is widened to 64 bits, so that its complement is never 0.
    static std::size_t leading_marked(Marks marks)
    {
        const auto mask = static_cast<std::uint32_t>(_mm256_movemask_epi8(marks));
        return static_cast<std::size_t>(__builtin_ctzll(~std::uint64_t{mask}));
    }
};

// 0xff in each byte that is lo..hi, 0 in the others.
__m256i in_range(__m256i bytes, char lo, char hi)
{
    const __m256i moved = _mm256_add_epi8(bytes, _mm256_set1_epi8(static_cast<char>(0x80 - lo)));
    return _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(-128 + (hi - lo) + 1)), moved);
}

// White space is what this table gives back unchanged: vpshufb looks each
// byte up by its low four bits, in each half of the vector, and gives 0 for
// a byte with its high bit set. The space is at 0, tab to carriage return at
// 9 to 13, which each of them finds as itself; every other place holds 0,
// which no byte with those low bits is.
__m256i white_space_table()
{
    const __m128i table = _mm_setr_epi8(' ', 0, 0, 0, 0, 0, 0, 0, 0, '\t', '\n', '\v', '\f', '\r', 0, 0);
    return _mm256_broadcastsi128_si256(table);
}

// 0 in each byte that is white space, and not in the others.
__m256i not_space(__m256i bytes)
{
    return _mm256_xor_si256(_mm256_shuffle_epi8(white_space_table(), bytes), bytes);
}

__m256i is_space(__m256i bytes)
{
    return _mm256_cmpeq_epi8(_mm256_shuffle_epi8(white_space_table(), bytes), bytes);
}

// Whether every byte of a step is white space: three operations a vector,
// where SSE2's way takes four.
bool all_spaces(const unsigned char* bytes)
{
    __m256i found = _mm256_setzero_si256();
    detail::take_each_vector_of_step<Avx2>(
        bytes, [&found](__m256i vector) { found = _mm256_or_si256(found, not_space(vector)); });
    return _mm256_testz_si256(found, found) != 0;
}

__m256i is_digit(__m256i bytes)
{
    return in_range(bytes, '0', '9');
}

__m256i is_zero_digit(__m256i bytes)
{
    return _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('0'));
}

// Whether every byte of a step is of a kind that `distance` takes to 0 to
// `limit` as unsigned bytes, and every other byte above it.
template <__m256i distance(__m256i), char limit>
bool all_within(const unsigned char* bytes)
{
    __m256i farthest = _mm256_setzero_si256();
    detail::take_each_vector_of_step<Avx2>(
        bytes, [&farthest](__m256i vector) { farthest = _mm256_max_epu8(farthest, distance(vector)); });
    const __m256i beyond = _mm256_subs_epu8(farthest, _mm256_set1_epi8(limit));
    return _mm256_testz_si256(beyond, beyond) != 0;
}

__m256i past_zero(__m256i bytes)
{
    return _mm256_sub_epi8(bytes, _mm256_set1_epi8('0'));
}

}  // namespace

std::size_t Avx2ByteRuns::spaces(const unsigned char* bytes, std::size_t size)
{
    return detail::vector_run_of_repeats<Avx2, is_space, all_spaces>(bytes, size);
}

std::size_t Avx2ByteRuns::digits(const unsigned char* bytes, std::size_t size)
{
    return detail::vector_run<Avx2, is_digit, all_within<past_zero, '9' - '0'>>(bytes, size);
}

std::size_t Avx2ByteRuns::zeros(const unsigned char* bytes, std::size_t size)
{
    return detail::vector_run<Avx2, is_zero_digit>(bytes, size);
}

}  // namespace bmi
