#pragma once

// The reader's hot loops: how long a run of bytes of one kind is at the
// start of a block, found many bytes a step. Long input is almost all such
// runs (white space before an answer, or the digits of one), and a loop that
// took a byte at a time from the source would spend far more than the
// kernel's own cost of reading them (bench/README.md, "Measured").
//
// The build picks one implementation by target processor, each byte_runs.cpp
// in a folder of its own: sse2/ on x86-64, neon/ on 64-bit ARM, and
// portable/, a word at a time, everywhere else and when
// BMI_CHECK_PORTABLE_BYTE_RUNS asks for it.
//
// Each function reads bytes[0, size) and nothing past it, and returns the
// number of bytes at the start that are of its kind: size when all are.

#include <cstddef>

namespace bmi {

struct ByteRuns {
    // Space, tab, line feed, vertical tab, form feed and carriage return.
    static std::size_t spaces(const unsigned char* bytes, std::size_t size);
    // 0 to 9.
    static std::size_t digits(const unsigned char* bytes, std::size_t size);
    // 0 alone.
    static std::size_t zeros(const unsigned char* bytes, std::size_t size);
};

}  // namespace bmi
