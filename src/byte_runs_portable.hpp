#pragma once

// The runs of byte_runs.hpp found a machine word at a time, in plain C++ for
// any target and compiler. Every build has it: portable/byte_runs.cpp makes
// it the build's own where no vector path is picked, and the tests hold the
// vector paths against it on every target.
//
// Each word is loaded with memcpy, which reads it byte for byte as the
// standard allows for any object, whatever its alignment; the compiler makes
// one load of it. The last bytes, fewer than a word, are taken one at a time,
// so that nothing past the block is read.

#include <bit>
#include <cstddef>
#include <cstring>

namespace bmi {

namespace detail::words {

static_assert(std::endian::native == std::endian::little || std::endian::native == std::endian::big,
              "a word's first byte is its lowest or its highest");

using Word = std::size_t;  // the width of the target's registers

constexpr Word repeated(unsigned char byte)
{
    return ~Word{0} / 0xff * byte;
}

constexpr Word high_bits = repeated(0x80);
constexpr Word low_bits = repeated(0x7f);

inline Word load(const unsigned char* bytes)
{
    Word word = 0;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// Each function below marks the bytes of a word that are not of its kind:
// the high bit of each such byte set, every other bit clear. A byte whose
// own high bit is set is of no kind; the rest is worked out on the low seven
// bits of every byte, to which adding a constant byte of at most 0x80 never
// carries into the next byte, and which subtracted from one of at least
// 0x7f never borrows from it, so that each byte's mark is exact.
constexpr Word not_space(Word word)
{
    // Below tab (0x88 - low), above carriage return (low + 0x72), and not
    // the space either.
    const Word low = word & low_bits;
    const Word not_tab_to_carriage_return = (repeated(0x88) - low) | (low + repeated(0x72));
    const Word not_blank = (low ^ repeated(' ')) + low_bits;
    return ((not_tab_to_carriage_return & not_blank) | word) & high_bits;
}

constexpr Word not_digit(Word word)
{
    // Below 0x30 (0xaf - low) or above 0x39 (low + 0x46).
    const Word low = word & low_bits;
    return ((repeated(0xaf) - low) | (low + repeated(0x46)) | word) & high_bits;
}

constexpr Word not_zero_digit(Word word)
{
    const Word difference = word ^ repeated('0');
    return (((difference & low_bits) + low_bits) | difference) & high_bits;
}

// A step of the long loop below: words_a_step words.
constexpr std::size_t words_a_step = 8;
constexpr std::size_t step_bytes = words_a_step * sizeof(Word);

// Each function below tells whether every byte of a step is of its kind,
// and no more: it need not find which byte is not, so it can be cheaper
// than the marks above, in the long runs where the time goes. Without the
// masking of the high bits a byte at or above 0x80 may carry or borrow into
// the next more significant one and spoil what is found there; but no byte
// of the kind carries or borrows, so the least significant byte that is not
// of it is always worked out exactly, and found.

// White space: a byte is not white space when and only when bit 7, 6 or 4
// is set in it or in it plus 2 (14 to 31, and 46 and up), or bit 7, 5 or 3
// in it plus 0x37 (0 to 8, and 33 to 200). Two additions and three ors a
// word, where the marks take nine operations.
inline bool all_spaces(const unsigned char* bytes)
{
    Word found = 0;
    Word other_found = 0;
    for (std::size_t k = 0; k < words_a_step; ++k) {
        const Word word = load(bytes + k * sizeof(Word));
        found |= word | (word + repeated(0x02));
        other_found |= word + repeated(0x37);
    }
    return ((found & repeated(0xd0)) | (other_found & repeated(0xa8))) == 0;
}

// Digits: a byte is a digit when and only when bits 5 and 4 are set in it
// (0x30 to 0x3f, 0x70 to 0x7f, 0xb0 to 0xbf and 0xf0 to 0xff) and bits 7, 6
// and 4 in it plus 0xa6 (0x2a to 0x39 and 0x4a to 0x59; a digit plus 0xa6
// is 0xd6 to 0xdf). One addition and two ands a word, where the marks take
// six operations.
inline bool all_digits(const unsigned char* bytes)
{
    Word common = ~Word{0};
    Word other_common = ~Word{0};
    for (std::size_t k = 0; k < words_a_step; ++k) {
        const Word word = load(bytes + k * sizeof(Word));
        common &= word;
        other_common &= word + repeated(0xa6);
    }
    return ((~common & repeated(0x30)) | (~other_common & repeated(0xd0))) == 0;
}

// Whether every word of a step is `same`. Nothing here can carry: the step
// is all of it when each word is.
inline bool all_same(const unsigned char* bytes, Word same)
{
    Word differences = 0;
    for (std::size_t k = 0; k < words_a_step; ++k) {
        differences |= load(bytes + k * sizeof(Word)) ^ same;
    }
    return differences == 0;
}

inline bool all_zero_digits(const unsigned char* bytes)
{
    return all_same(bytes, repeated('0'));
}

// Where in memory the first marked byte of a loaded word lies.
inline std::size_t first_marked(Word marks)
{
    if constexpr (std::endian::native == std::endian::little) {
        return static_cast<std::size_t>(std::countr_zero(marks)) / 8;
    } else {
        return static_cast<std::size_t>(std::countl_zero(marks)) / 8;
    }
}

// The length of the run at the start of bytes[0, size) of the bytes that
// `marks` leaves unmarked: a step of words at a time while whole steps last
// and are all of the kind, as a long run goes on for many, then a word at a
// time to find where it ends, then the last bytes one at a time. A single
// byte, as a word's lowest, is marked in the lowest byte's high bit whatever
// the target's byte order.
template <Word marks(Word), bool all_of_kind(const unsigned char*)>
std::size_t unmarked_run(const unsigned char* bytes, std::size_t size)
{
    const std::size_t whole_steps = size - size % step_bytes;
    std::size_t i = 0;
    while (i < whole_steps && all_of_kind(bytes + i)) {
        i += step_bytes;
    }
    for (; size - i >= sizeof(Word); i += sizeof(Word)) {
        const Word found = marks(load(bytes + i));
        if (found != 0) {
            return i + first_marked(found);
        }
    }
    while (i < size && (marks(bytes[i]) & 0x80) == 0) {
        ++i;
    }
    return i;
}

// The same, for a kind whose long runs are most often one of its bytes over
// and over, as white space is (spaces, or line feeds): while whole steps are
// the first byte repeated, two operations a word, where the kind's own test
// may take more; from the first step that is not, the kind's own.
template <Word marks(Word), bool all_of_kind(const unsigned char*)>
std::size_t unmarked_run_of_repeats(const unsigned char* bytes, std::size_t size)
{
    std::size_t i = 0;
    if (size >= step_bytes && (marks(bytes[0]) & 0x80) == 0) {
        const Word first = repeated(bytes[0]);
        const std::size_t whole_steps = size - size % step_bytes;
        while (i < whole_steps && all_same(bytes + i, first)) {
            i += step_bytes;
        }
    }
    return i + unmarked_run<marks, all_of_kind>(bytes + i, size - i);
}

}  // namespace detail::words

// The same functions as ByteRuns, as a type, so that a scanner can be given
// this set in place of the build's.
struct PortableByteRuns {
    static std::size_t spaces(const unsigned char* bytes, std::size_t size)
    {
        using namespace detail::words;
        return unmarked_run_of_repeats<not_space, all_spaces>(bytes, size);
    }
    static std::size_t digits(const unsigned char* bytes, std::size_t size)
    {
        using namespace detail::words;
        return unmarked_run<not_digit, all_digits>(bytes, size);
    }
    static std::size_t zeros(const unsigned char* bytes, std::size_t size)
    {
        using namespace detail::words;
        return unmarked_run<not_zero_digit, all_zero_digits>(bytes, size);
    }
};

}  // namespace bmi
