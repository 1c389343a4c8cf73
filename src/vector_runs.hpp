#pragma once

// The shape that the vector paths' runs share (sse2/byte_runs.cpp and
// neon/byte_runs.cpp): four vectors a step while they last, as a long run
// goes on for many; then one at a time, to find where it ends; then the
// last bytes, fewer than a vector, one at a time as the lowest byte of a
// vector, so that nothing past the block is read. What differs from one
// instruction set to another, `Vector` gives:
//
//   using Bytes = ...;                               // a vector of bytes
//   static constexpr std::size_t size = ...;         // how many
//   static Bytes load(const unsigned char* bytes);   // from any address
//   static Bytes lowest(unsigned char byte);         // one byte, as the lowest
//   static Bytes both(Bytes marks, Bytes more);      // marked in each
//   static bool all_marked(Bytes marks);
//   static bool lowest_marked(Bytes marks);
//   static std::size_t leading_marked(Bytes marks);  // how many come first
//
// A kind marks each byte of a vector that is of it with 0xff, and every
// other byte with 0.

#include <cstddef>

namespace bmi::detail {

template <class Vector, typename Vector::Bytes kind(typename Vector::Bytes)>
std::size_t vector_run(const unsigned char* bytes, std::size_t size)
{
    constexpr std::size_t step = Vector::size;
    const auto marks_at = [bytes](std::size_t at) { return kind(Vector::load(bytes + at)); };
    const std::size_t whole_steps = size - size % (4 * step);
    std::size_t i = 0;
    for (; i < whole_steps; i += 4 * step) {
        const auto all = Vector::both(Vector::both(marks_at(i), marks_at(i + step)),
                                      Vector::both(marks_at(i + 2 * step), marks_at(i + 3 * step)));
        if (!Vector::all_marked(all)) {
            break;
        }
    }
    for (; size - i >= step; i += step) {
        const auto marks = marks_at(i);
        if (!Vector::all_marked(marks)) {
            return i + Vector::leading_marked(marks);
        }
    }
    while (i < size && Vector::lowest_marked(kind(Vector::lowest(bytes[i])))) {
        ++i;
    }
    return i;
}

}  // namespace bmi::detail
