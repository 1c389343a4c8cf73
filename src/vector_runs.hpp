#pragma once

// The shape that the vector paths' runs share (sse2/, avx2/, avx512bw/ and
// neon/byte_runs.cpp): a step of several vectors at a time while whole steps
// last, as a long run goes on for many; then one vector at a time, to find
// where it ends; then the last bytes, fewer than a vector, one at a time as
// the lowest byte of a vector, so that nothing past the block is read. What
// differs from one instruction set to another is a Vector.
//
// A kind marks the bytes of a vector that are of it: in a vector of 0xff and
// 0 bytes, or, with AVX-512, in a mask of one bit a byte.

#include <concepts>
#include <cstddef>
#include <utility>

namespace bmi::detail {

// The vectors of an instruction set: `size` bytes, loaded from any address,
// or one byte as the lowest of a vector (the rest of no matter); and the
// marks a kind gives them, of which `both` marks the bytes marked in each,
// and `leading_marked` counts the marked bytes that come first.
// clang-format off
template <class Vector>
concept ByteVector = requires(const unsigned char* bytes, unsigned char byte, typename Vector::Marks marks) {
    { Vector::size } -> std::convertible_to<std::size_t>;
    { Vector::load(bytes) } -> std::same_as<typename Vector::Bytes>;
    { Vector::lowest(byte) } -> std::same_as<typename Vector::Bytes>;
    { Vector::both(marks, marks) } -> std::same_as<typename Vector::Marks>;
    { Vector::all_marked(marks) } -> std::same_as<bool>;
    { Vector::lowest_marked(marks) } -> std::same_as<bool>;
    { Vector::leading_marked(marks) } -> std::same_as<std::size_t>;
};

// One that can also give a vector of one byte in every place, and mark the
// bytes that are the same in two vectors.
template <class Vector>
concept ComparableByteVector = ByteVector<Vector> && requires(unsigned char byte, typename Vector::Bytes vector) {
    { Vector::repeated(byte) } -> std::same_as<typename Vector::Bytes>;
    { Vector::equal(vector, vector) } -> std::same_as<typename Vector::Marks>;
};
// clang-format on

// A step of the long loop below: this many vectors. Eight make fewer tests
// and branches over the same bytes than four, and took less time on long
// white space (bench/README.md, "Targets").
inline constexpr std::size_t vectors_a_step = 8;

// Hands the vectors at `bytes`, one for each of `places`, to `take`, in
// order. The calls are written out, not looped: GCC at -O2 keeps a loop of
// eight as a loop, and its counting and branch then cost as much as the test
// of the bytes (bench/README.md, "Targets").
template <ByteVector Vector, class Take, std::size_t... places>
void take_vectors(const unsigned char* bytes, Take& take, std::index_sequence<places...> /*places*/)
{
    (take(Vector::load(bytes + places * Vector::size)), ...);
}

// Hands each vector of the step at `bytes` to `take`, in order.
template <ByteVector Vector, class Take>
void take_each_vector_of_step(const unsigned char* bytes, Take take)
{
    take_vectors<Vector>(bytes, take, std::make_index_sequence<vectors_a_step>());
}

// Whether `mark` marks every byte of a step: each vector's marks, all
// together.
template <ByteVector Vector, class Marking>
bool all_marked_by(const unsigned char* bytes, Marking mark)
{
    auto all = mark(Vector::load(bytes));
    auto take = [&all, mark](typename Vector::Bytes vector) { all = Vector::both(all, mark(vector)); };
    take_vectors<Vector>(bytes + Vector::size, take, std::make_index_sequence<vectors_a_step - 1>());
    return Vector::all_marked(all);
}

// Whether every byte of a step is of the kind. A kind may test a step more
// cheaply on its own, since the step needs no byte's mark, only whether all
// are of the kind.
template <ByteVector Vector, typename Vector::Marks kind(typename Vector::Bytes)>
bool all_marked_in_step(const unsigned char* bytes)
{
    return all_marked_by<Vector>(bytes, [](typename Vector::Bytes vector) { return kind(vector); });
}

template <ByteVector Vector, typename Vector::Marks kind(typename Vector::Bytes),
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

// The same, for a kind whose long runs are most often one of its bytes over
// and over, as white space is (spaces, or line feeds): while whole steps are
// the first byte repeated, one comparison a vector, where the kind's own
// test may take more; from the first step that is not, the kind's own.
template <ComparableByteVector Vector, typename Vector::Marks kind(typename Vector::Bytes),
          bool all_of_kind(const unsigned char*) = all_marked_in_step<Vector, kind>>
std::size_t vector_run_of_repeats(const unsigned char* bytes, std::size_t size)
{
    constexpr std::size_t step_bytes = vectors_a_step * Vector::size;
    std::size_t i = 0;
    if (size >= step_bytes && Vector::lowest_marked(kind(Vector::lowest(bytes[0])))) {
        const typename Vector::Bytes first = Vector::repeated(bytes[0]);
        const auto same_as_first = [first](typename Vector::Bytes vector) { return Vector::equal(vector, first); };
        const std::size_t whole_steps = size - size % step_bytes;
        while (i < whole_steps && all_marked_by<Vector>(bytes + i, same_as_first)) {
            i += step_bytes;
        }
    }
    return i + vector_run<Vector, kind, all_of_kind>(bytes + i, size - i);
}

}  // namespace bmi::detail
