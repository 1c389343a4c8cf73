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
//
// Not `exact`, the high bits are left in: a byte at or above 0x80 may then
// carry or borrow into the next more significant one and spoil its mark.
// The least significant byte not of the kind is still marked, since no
// byte below it carries, so the word is marked when and only when some byte
// should be; a step that only asks that is one operation a word cheaper.
template <bool exact>
constexpr Word not_space(Word word)
{
    // Below tab (0x88 - low), above carriage return (low + 0x72), and not
    // the space either.
    const Word low = exact ? word & low_bits : word;
    const Word not_tab_to_carriage_return = (repeated(0x88) - low) | (low + repeated(0x72));
    const Word not_blank = (low ^ repeated(' ')) + low_bits;
    return ((not_tab_to_carriage_return & not_blank) | word) & high_bits;
}

template <bool exact>
constexpr Word not_digit(Word word)
{
    // Below 0x30 (0xaf - low) or above 0x39 (low + 0x46).
    const Word low = exact ? word & low_bits : word;
    return ((repeated(0xaf) - low) | (low + repeated(0x46)) | word) & high_bits;
}

template <bool exact>
constexpr Word not_zero_digit(Word word)
{
    const Word difference = word ^ repeated('0');
    const Word low = exact ? difference & low_bits : difference;
    return ((low + low_bits) | difference) & high_bits;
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
// `marks` leaves unmarked: four words a step while they last, as a long run
// goes on for many, then a word at a time to find where it ends, then the
// last bytes one at a time. A single byte, as a word's lowest, is marked in
// the lowest byte's high bit whatever the target's byte order.
template <Word marks(Word), Word any_marked(Word)>
std::size_t unmarked_run(const unsigned char* bytes, std::size_t size)
{
    constexpr std::size_t step = sizeof(Word);
    constexpr std::size_t words_a_step = 4;
    const std::size_t whole_steps = size - size % (words_a_step * step);
    std::size_t i = 0;
    for (; i < whole_steps; i += words_a_step * step) {
        Word any = 0;
        for (std::size_t k = 0; k < words_a_step; ++k) {
            any |= any_marked(load(bytes + i + k * step));
        }
        if (any != 0) {
            break;
        }
    }
    for (; size - i >= step; i += step) {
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

}  // namespace detail::words

// The same functions as ByteRuns, as a type, so that a scanner can be given
// this set in place of the build's.
struct PortableByteRuns {
    static std::size_t spaces(const unsigned char* bytes, std::size_t size)
    {
        using namespace detail::words;
        return unmarked_run<not_space<true>, not_space<false>>(bytes, size);
    }
    static std::size_t digits(const unsigned char* bytes, std::size_t size)
    {
        using namespace detail::words;
        return unmarked_run<not_digit<true>, not_digit<false>>(bytes, size);
    }
    static std::size_t zeros(const unsigned char* bytes, std::size_t size)
    {
        using namespace detail::words;
        return unmarked_run<not_zero_digit<true>, not_zero_digit<false>>(bytes, size);
    }
};

}  // namespace bmi
