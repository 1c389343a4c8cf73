#pragma once

// The shape that the vector paths' runs share (sse2/byte_runs.cpp and
// neon/byte_runs.cpp): a step of several vectors at a time while whole
// steps last, as a long run goes on for many; then one vector at a time, to
// find where it ends; then the last bytes, fewer than a vector, one at a
// time as the lowest byte of a vector, so that nothing past the block is
// read. What differs from one instruction set to another is a Vector.
//
// A kind marks each byte of a vector that is of it with 0xff, and every
// other byte with 0.

#include <concepts>
#include <cstddef>

namespace bmi::detail {

// The vectors of an instruction set: `size` bytes, loaded from any address,
// or one byte as the lowest of a vector (the rest of no matter); `both`
// marks the bytes marked in each, and `leading_marked` counts the marked
// bytes that come first.
// clang-format off
template <class Vector>
concept ByteVector = requires(const unsigned char* bytes, unsigned char byte, typename Vector::Bytes marks) {
    { Vector::size } -> std::convertible_to<std::size_t>;
    { Vector::load(bytes) } -> std::same_as<typename Vector::Bytes>;
    { Vector::lowest(byte) } -> std::same_as<typename Vector::Bytes>;
    { Vector::both(marks, marks) } -> std::same_as<typename Vector::Bytes>;
    { Vector::all_marked(marks) } -> std::same_as<bool>;
    { Vector::lowest_marked(marks) } -> std::same_as<bool>;
    { Vector::leading_marked(marks) } -> std::same_as<std::size_t>;
};
// clang-format on

// A step of the long loop below: this many vectors. Eight make fewer tests
// and branches over the same bytes than four, and took less time on long
// white space (bench/README.md, "Targets").
inline constexpr std::size_t vectors_a_step = 8;

// Whether every byte of a step is of the kind: each vector's marks, all
// together. A kind may test a step more cheaply on its own, since the step
// needs no byte's mark, only whether all are of the kind.
template <ByteVector Vector, typename Vector::Bytes kind(typename Vector::Bytes)>
bool all_marked_in_step(const unsigned char* bytes)
{
    auto all = kind(Vector::load(bytes));
    for (std::size_t k = 1; k < vectors_a_step; ++k) {
        all = Vector::both(all, kind(Vector::load(bytes + k * Vector::size)));
    }
    return Vector::all_marked(all);
}

template <ByteVector Vector, typename Vector::Bytes kind(typename Vector::Bytes),
          bool all_of_kind(const unsigned char*) = all_marked_in_step<Vector, kind>>
std::size_t vector_run(const unsigned char* bytes, std::size_t size)
{
    constexpr std::size_t step_bytes = vectors_a_step * Vector::size;
    const auto marks_at = [bytes](std::size_t at) { return kind(Vector::load(bytes + at)); };
    const std::size_t whole_steps = size - size % step_bytes;
    std::size_t i = 0;
    while (i < whole_steps && all_of_kind(bytes + i)) {
        i += step_bytes;
    }
    for (; size - i >= Vector::size; i += Vector::size) {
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
